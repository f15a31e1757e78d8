#include "RZDownloadBatch.h"

#include "CRZTaskQueMgr.h"
#include "QDownLoadThread.h"
#include "RZCompareProgressBox.h"
#include "RZGuiWait.h"
#include "RZLocalCompare.h"
#include "RZReplaceOrKeepDlg.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <memory>
#include <optional>

namespace RZDownloadBatch {

namespace {

// A comparison that ends sooner shows no box; a longer one shows its count this often.
constexpr int kBoxDelayMs = 250;
constexpr int kCountTickMs = 100;

enum class Local { Untouched, Differs, SameLength };

Local LookAt(const _ActionInfo& request)
{
    // Nothing is looked at under a name the worker refuses: the task fails there, as it would.
    if (!QDownLoadThread::IsSafeLocalName(request.file.name))
        return Local::Untouched;
    // An empty remote file leaves any local file as it is; something that is no file is never
    // replaced (the download goes beside it).
    if (request.file.length == QLatin1String("0"))
        return Local::Untouched;
    const QFileInfo local(request.localDir + QLatin1Char('/') + request.file.name);
    if (!local.isFile())
        return Local::Untouched;
    bool known = false;
    const qint64 length = request.file.length.toLongLong(&known);
    return !known || local.size() != length ? Local::Differs : Local::SameLength;
}

struct Batch {
    std::vector<_ActionInfo> requests;
    QPointer<QWidget> window;
    std::vector<size_t> differing;   // by index, in order once compared
    std::vector<size_t> sameLength;  // what the comparison reads
};

// The batches in their order, one compared at a time; the next starts when one is queued.
class Comparisons {
public:
    static Comparisons& Instance()
    {
        // Never destroyed: it may be reached until the application's last moment, and its
        // thread is ended before the application goes (see the post routine).
        static Comparisons* instance = new Comparisons;
        return *instance;
    }

    void Add(std::vector<_ActionInfo>&& requests, QWidget* window)
    {
        waiting.push_back(Batch{std::move(requests), window, {}, {}});
        Next();
    }

    bool Busy() const { return state != State::Idle || !waiting.empty(); }

    void CancelAll()
    {
        ++generation;
        waiting.clear();
        setAside.reset();
        EndComparison();
        if (state == State::Comparing || state == State::SetAside)
            state = State::Idle;
    }

    void SetAsideQuestion()
    {
        if (question && QApplication::activeModalWidget() == question)
            questionSetAside = true;
    }

    void AskAgain()
    {
        if (state != State::SetAside || !setAside)
            return;
        Batch batch = std::move(*setAside);
        setAside.reset();
        state = State::Idle;
        Settle(batch);
        Next();
    }

private:
    enum class State { Idle, Comparing, Asking, SetAside };

    Comparisons()
    {
        countTimer.setInterval(kCountTickMs);
        QObject::connect(&countTimer, &QTimer::timeout, [this] { ShowCount(); });
        boxDelay.setSingleShot(true);
        boxDelay.setInterval(kBoxDelayMs);
        QObject::connect(&boxDelay, &QTimer::timeout, [this] { ShowBox(); });
        qAddPostRoutine([] { Instance().CancelAll(); });
    }

    void Next()
    {
        while (state == State::Idle && !waiting.empty()) {
            Batch& batch = waiting.front();
            for (size_t i = 0; i < batch.requests.size(); ++i) {
                switch (LookAt(batch.requests[i])) {
                case Local::Untouched: break;
                case Local::Differs: batch.differing.push_back(i); break;
                case Local::SameLength: batch.sameLength.push_back(i); break;
                }
            }
            if (batch.sameLength.empty()) {
                Batch done = std::move(batch);
                waiting.pop_front();
                Settle(done);
            } else {
                StartComparison(batch);
            }
        }
    }

    void StartComparison(const Batch& batch)
    {
        std::vector<RZLocalCompare::Item> items;
        for (size_t i : batch.sameLength) {
            const _ActionInfo& request = batch.requests[i];
            items.push_back({request.localDir + QLatin1Char('/') + request.file.name, request.file});
        }
        state = State::Comparing;
        running = std::make_unique<RZLocalCompare>(std::move(items));
        QObject::connect(running.get(), &RZLocalCompare::Finished, [this] { Compared(); });
        running->Start();
        boxDelay.start();
    }

    void Compared()
    {
        // Its question is never put up inside a call's wait, where it could not be answered.
        if (RZGuiWait::Waiting()) {
            RZGuiWait::AfterWaits(running.get(), [this] { Compared(); });
            return;
        }
        Batch batch = std::move(waiting.front());
        waiting.pop_front();
        // Called from the comparison's own signal: it goes once that has returned.
        RZLocalCompare* done = running.release();
        done->deleteLater();
        const std::vector<RZLocalCompare::Result> found = done->Results();
        // Only an identical file is left alone: without a sha1 nothing proves it.
        for (size_t k = 0; k < batch.sameLength.size(); ++k) {
            _ActionInfo& request = batch.requests[batch.sameLength[k]];
            if (found[k].identical)
                request.identical = found[k].match;
            else
                batch.differing.push_back(batch.sameLength[k]);
        }
        std::sort(batch.differing.begin(), batch.differing.end());
        EndComparison();
        state = State::Idle;
        Settle(batch);
        Next();
    }

    // Asks about the differing files, then queues the batch.
    void Settle(Batch& batch)
    {
        if (!batch.differing.empty()) {
            const int asked = generation;
            state = State::Asking;
            questionSetAside = false;
            RZReplaceOrKeepDlg ask(int(batch.differing.size()));
            question = &ask;
            const bool replace = ask.AskReplace();
            question = nullptr;
            state = State::Idle;
            if (asked != generation)  // cancelled while the question was up
                return;
            // Closed by an end not yet confirmed: no answer, nothing queued.
            if (questionSetAside) {
                setAside = std::move(batch);
                state = State::SetAside;
                return;
            }
            if (replace) {
                for (size_t i : batch.differing)
                    batch.requests[i].replaceExisting = true;
            }
        }
        CRZTaskQueMgr* queue = CRZTaskQueMgr::InitInstance();
        for (_ActionInfo& request : batch.requests)
            queue->AddTaskToDuelingListLast(std::move(request));
    }

    void ShowBox()
    {
        QWidget* window = waiting.empty() || !waiting.front().window ? nullptr : waiting.front().window->window();
        if (!running || !window)
            return;
        box = new RZCompareProgressBox(window);
        QObject::connect(box, &RZCompareProgressBox::Cancelled, [this] { CancelAll(); });
        ShowCount();
        box->show();
        countTimer.start();
    }

    void ShowCount()
    {
        if (box && running)
            box->SetCount(running->Done(), running->Total());
    }

    void EndComparison()
    {
        boxDelay.stop();
        countTimer.stop();
        if (box)
            box->deleteLater();
        box = nullptr;
        running.reset();
    }

    std::deque<Batch> waiting;  // the front is the one compared or asked about
    std::optional<Batch> setAside;
    QPointer<RZReplaceOrKeepDlg> question;
    bool questionSetAside = false;
    State state = State::Idle;
    int generation = 0;
    std::unique_ptr<RZLocalCompare> running;
    QPointer<RZCompareProgressBox> box;
    QTimer countTimer;
    QTimer boxDelay;
};

}  // namespace

void Queue(std::vector<_ActionInfo>&& batch, QWidget* window)
{
    Comparisons::Instance().Add(std::move(batch), window);
}

bool Waiting()
{
    return Comparisons::Instance().Busy();
}

void CancelAll()
{
    Comparisons::Instance().CancelAll();
}

void SetAsideQuestion()
{
    Comparisons::Instance().SetAsideQuestion();
}

void AskAgain()
{
    Comparisons::Instance().AskAgain();
}

}  // namespace RZDownloadBatch

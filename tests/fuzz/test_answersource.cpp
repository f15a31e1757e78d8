// The answer-reader fuzz target reaches a reader only through RZAnswerSource. A reader that
// fetched its answer around it would be left out of the fuzzing unnoticed, and would send its
// request to the network while the target runs: every reader of the target's table must take
// its bytes from the installed source and send nothing.
#include "FuzzAnswers.h"
#include "FuzzReaders.h"
#include "RZAnswerSource.h"
#include "RZAppStausInfoMgr.h"
#include "SignedIn.h"
#include "rztest.h"

#include <QTest>

namespace {

class CountingSource : public RZAnswerSource {
public:
    const std::string* Fetch(RZRequest&, const std::string&, RZRequest::Method, long& status) override
    {
        ++fetched;
        status = 200;
        return &answer;
    }
    int fetched = 0;
    std::string answer = R"({"err_code":0,"data":{}})";
};

}  // namespace

class TestAnswerSource : public ServiceTest {
    Q_OBJECT

private slots:
    void everyReaderTakesItsAnswerFromTheSource_data()
    {
        QTest::addColumn<int>("index");
        int count = 0;
        const rzfuzz::Reader* readers = rzfuzz::Readers(count);
        for (int i = 0; i < count; ++i)
            QTest::newRow(readers[i].name) << i;
    }

    void everyReaderTakesItsAnswerFromTheSource()
    {
        QFETCH(int, index);
        int count = 0;
        const rzfuzz::Reader& reader = rzfuzz::Readers(count)[index];
        QCOMPARE(&rzfuzz::ReaderOf(uchar(reader.letter)), &reader);
        RZAppStausInfoMgr::InitInstance()->SetAccountType(AccountType_Brixo);  // the profile asks for it
        CountingSource source;
        RZAnswerSource::Replace(&source);
        reader.run(rzfuzz::ReaderIds());
        RZAnswerSource::Replace(nullptr);
        QVERIFY2(source.fetched > 0, "the reader fetched its answer around the source");
        QCOMPARE(int(service->requests().size()), 0);
    }

    void answersSplitAtTheSeparator_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("none") << QByteArray() << QStringList();
        QTest::newRow("one") << QByteArray("{}") << QStringList{"{}"};
        QTest::newRow("two, the last unended") << QByteArray("1\x1e{}") << QStringList{"1", "{}"};
        QTest::newRow("an empty answer between") << QByteArray("a\x1e\x1e" "b\x1e") << QStringList{"a", "", "b"};
    }

    void answersSplitAtTheSeparator()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, answers);
        QStringList split;
        for (const std::string& answer : rzfuzz::SplitAnswers(input.constData(), size_t(input.size())))
            split << QString::fromStdString(answer);
        QCOMPARE(split, answers);
    }
};

RZ_TEST_MAIN(TestAnswerSource)
#include "test_answersource.moc"

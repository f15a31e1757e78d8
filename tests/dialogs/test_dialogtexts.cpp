// No dialog clips a text under the fonts the client substitutes for the stylesheets' ones.
#include "AllDialogs.h"
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZStartUp.h"
#include "rztest.h"

class TestDialogTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
        // Run once before any dialog is built, so every row measures its labels under the
        // application's prepared setup.
        RZStartUp::PrepareApplication(*qApp);
    }

    void noLabelClipped_data()
    {
        QTest::addColumn<int>("index");
        const auto all = alldialogs::All();
        // Rows are keyed by position in All(). noLabelClipped rebuilds the list and takes the same
        // index, so All() must give the same order on each call.
        for (int i = 0; i < int(all.size()); ++i)
            QTest::newRow(all[size_t(i)].name) << i;
    }

    void noLabelClipped()
    {
        QFETCH(int, index);
        std::unique_ptr<QWidget> dialog = alldialogs::All()[size_t(index)].make();
        dialog->show();
        // ClippedLabels skips hidden labels and reads each label's laid-out room, so the dialog is
        // shown and exposed before measuring.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QStringList clipped = alldialogs::ClippedLabels(dialog.get());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
    }
};

RZ_TEST_MAIN(TestDialogTexts)
#include "test_dialogtexts.moc"

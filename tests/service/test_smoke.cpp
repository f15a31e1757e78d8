/*
 * Checks only that the test kit builds and one trivial case runs.
 */
#include "rztest.h"

class TestSmoke : public QObject {
    Q_OBJECT
private slots:
    void buildsAndRuns() { QCOMPARE(1 + 1, 2); }
};

RZ_TEST_MAIN(TestSmoke)
#include "test_smoke.moc"

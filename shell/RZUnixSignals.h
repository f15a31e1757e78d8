#pragma once
// SIGTERM (the desktop's logout), SIGINT (Ctrl+C) and SIGHUP (the terminal gone) reach the GUI
// thread as a Qt signal: the handler only writes a byte to a socket pair whose other end a
// socket notifier reads. A signal that comes once the client has begun to end ends the process
// at once.
#include <QObject>

class QSocketNotifier;

class RZUnixSignals : public QObject {
    Q_OBJECT

public:
    // The process's one instance, made on the first call (on the GUI thread, after the
    // application object): the handlers are then in place. Null when no socket pair was had.
    static RZUnixSignals* Install();
    ~RZUnixSignals() override;
    // The instance, null before Install.
    static RZUnixSignals* Instance();
    // From now on, any of the three signals ends the process at once.
    static void ShutdownBegun();

signals:
    // One of the signals arrived (its number), the first of them only.
    void Received(int signalNumber);

private:
    explicit RZUnixSignals(QObject* parent);
    void ReadByte();

    QSocketNotifier* notifier = nullptr;
};

#pragma once
// SIGTERM (the desktop's logout), SIGINT (Ctrl+C) and SIGHUP (the terminal gone) reach the GUI
// thread as a Qt signal: the handler only writes a byte to a socket pair whose other end a
// socket notifier reads. Only the first of them is passed on: one that comes while the client
// ends joins that end, which removes the partial downloads, however many come and however close
// together (a logout sends SIGTERM and SIGHUP at once).
#include <QObject>

class QSocketNotifier;

class RZUnixSignals : public QObject {
    Q_OBJECT

public:
    // Before the application object: the handlers and their socket pair, so that a signal during
    // start-up waits in the pair instead of killing the process. False when no pair was had.
    static bool SetHandlers();
    // The process's one instance, made on the first call (on the GUI thread, after the
    // application object), which reads what the handlers wrote, also before it was made. Sets
    // the handlers if SetHandlers did not. Null when no socket pair was had.
    static RZUnixSignals* Install();
    ~RZUnixSignals() override;
    // The instance, null before Install.
    static RZUnixSignals* Instance();
    // The client ends from now on: any of the three signals is left to that end.
    static void ShutdownBegun();

signals:
    // One of the signals arrived (its number), the first of them only.
    void Received(int signalNumber);

private:
    explicit RZUnixSignals(QObject* parent);
    void ReadByte();

    QSocketNotifier* notifier = nullptr;
};

#pragma once
// Collects what the process writes to standard error while it lives (the request trace).
#include <QByteArray>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

class StderrCapture {
public:
    StderrCapture()
    {
        file.open();
        std::fflush(stderr);
        saved = ::dup(2);
        ::dup2(file.handle(), 2);
    }
    ~StderrCapture() { finish(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Restores standard error and returns what was written meanwhile.
    QByteArray finish()
    {
        if (saved < 0)
            return captured;
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        saved = -1;
        file.seek(0);
        captured = file.readAll();
        return captured;
    }

private:
    QTemporaryFile file;
    QByteArray captured;
    int saved = -1;
};

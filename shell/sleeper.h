#pragma once

// Blocks the calling thread for a while without touching the event loop.
class sleeper {
public:
    static void msleep(unsigned long ms);
};

#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Two things the main window's making waits for the first time they are
// needed, done beforehand on a thread of its own while the application
// connects to the display and makes the window:
//  - fontconfig's reading of its configuration and font caches, some
//    milliseconds that the first font (the window's layout) would wait for;
//  - the connection to the session bus, which Qt's accessibility bridge
//    opens the first time a widget asks whether a screen reader listens
//    (without a bus, libdbus tries to start one first).
// Made first thing in main(); ApplicationStays() once the QApplication
// exists and the program is to run (the bus connection needs the
// application, and a launch that hands over needs no bus); FontsRead()
// before the first widget; Finish() before the QApplication goes.
class StartupWarmUp
{
public:
    StartupWarmUp();
    ~StartupWarmUp() { Finish(); }
    StartupWarmUp(const StartupWarmUp &) = delete;
    StartupWarmUp &operator=(const StartupWarmUp &) = delete;

    void ApplicationStays();
    // Returns once the fonts are read.
    void FontsRead();
    // Returns once the thread has ended; without ApplicationStays() before,
    // it connects nothing.
    void Finish();

private:
    enum class Bus { Undecided, Connect, Skip };
    void set(bool fontsRead, Bus bus);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_fontsRead = false;
    Bus m_bus = Bus::Undecided;
    std::thread m_thread;
};

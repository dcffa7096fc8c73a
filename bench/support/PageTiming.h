#pragma once
// For benchmarks that drive a page: the time of a step from its start until
// the events it caused are handled (the grid painted), on the clock and in
// processor time of all threads (the figure that a machine shared with other
// work does not inflate).

#include "ProcessStats.h"

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

namespace tabrix::bench {

struct Timing {
    double wall = 0;
    double cpu = 0;
};

inline Timing timed(const std::function<void()> &step)
{
    QElapsedTimer timer;
    const double cpu = processCpuSeconds();
    timer.start();
    step();
    QApplication::processEvents(); // whatever painting is still pending
    return {double(timer.nsecsElapsed()) / 1e9, processCpuSeconds() - cpu};
}

} // namespace tabrix::bench

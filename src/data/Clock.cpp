/*
 * Takes the wall clock once as a starting tick, then adds a timer's elapsed milliseconds, so ticks
 * wrap at 32 bits.
 */
#include "Clock.h"

#include <QDateTime>
#include <QThread>

namespace tolvar {

SystemClock::SystemClock() : base_(static_cast<Tick>(QDateTime::currentMSecsSinceEpoch())) {
    timer_.start();
}

Tick SystemClock::Now() {
    return base_ + static_cast<Tick>(timer_.elapsed());
}

void SystemClock::Sleep(int ms) {
    QThread::msleep(static_cast<unsigned long>(ms < 0 ? 0 : ms));
}

} // namespace tolvar

/*
 * Enters each timer with the application until either is destroyed, and restarts its period only
 * on real changes.
 */
#include "platform/app/timer.h"

#include <algorithm>

#include "platform/app/application.h"
#include "platform/clock/clock.h"

namespace plat::app {

Timer::Timer(uint32_t intervalMs, bool enabled, std::function<void()> onTimer)
    : OnTimer(std::move(onTimer)), interval_(intervalMs), enabled_(enabled), periodStart_(clock::GetTickCount()) {
  App().RegisterTimer(this);
}

Timer::~Timer() {
  if (Application* app = Application::Instance()) app->UnregisterTimer(this);
}

void Timer::SetInterval(uint32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  periodStart_ = clock::GetTickCount();
}

void Timer::SetEnabled(bool enabled) {
  // Enabling a running timer again returns here, so repeated calls cannot keep pushing its firing
  // back.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) periodStart_ = clock::GetTickCount();
}

}  // namespace plat::app

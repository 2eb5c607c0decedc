#include "HostThread.hpp"

#include <exception>
#include <iostream>

namespace ddinspect::web {

HostThread::HostThread() : thread_([this] { run(); }) {}

HostThread::~HostThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void HostThread::enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void HostThread::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    try {
      job();  // a packaged task keeps its exception for the waiting caller
    } catch (const std::exception& e) {
      std::cerr << "ddinspect serve: " << e.what() << '\n';
    }
  }
}

}  // namespace ddinspect::web

#include "HostThread.hpp"

#include <exception>
#include <iostream>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

namespace ddinspect::web {

struct HostThread::Loop {
  boost::asio::io_context io{1};
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work =
      boost::asio::make_work_guard(io);
  std::thread thread{[this] { io.run(); }};  // last: starts once the rest exists
};

HostThread::HostThread() : loop_(std::make_unique<Loop>()) {}

HostThread::~HostThread() {
  // The thread runs what was handed over and ends when nothing is left.
  loop_->work.reset();
  loop_->thread.join();
}

void HostThread::enqueue(std::function<void()> job) {
  boost::asio::post(loop_->io, [job = std::move(job)] {
    try {
      job();  // a packaged task keeps its exception for the waiting caller
    } catch (const std::exception& e) {
      std::cerr << "ddinspect serve: " << e.what() << '\n';
    }
  });
}

}  // namespace ddinspect::web

#pragma once
// The one thread that owns the reference host and the device session. The host is not
// thread-safe and installs its classes on the thread that makes it, so the web server's I/O
// threads never touch it: they hand it work, which runs here in arrival order, and the work
// hands its answer back to the connection that asked without the I/O thread waiting.

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace ddinspect::web {

class HostThread {
 public:
  HostThread();
  /// Runs the work already handed over, then ends the thread.
  ~HostThread();
  HostThread(const HostThread&) = delete;
  HostThread& operator=(const HostThread&) = delete;

  /// Runs `job` on the host thread and returns at once: the job hands its result on itself.
  /// An exception that escapes it is reported on stderr and goes no further.
  void post(std::function<void()> job) { enqueue(std::move(job)); }

  /// Runs `work` on the host thread; the future holds its result or its exception.
  template <class Work>
  auto submit(Work work) -> std::future<std::invoke_result_t<Work&>> {
    using Result = std::invoke_result_t<Work&>;
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    auto result = task->get_future();
    enqueue([task] { (*task)(); });
    return result;
  }

  /// Runs `work` on the host thread and waits for it: its result, or its exception raised.
  template <class Work>
  auto call(Work work) -> std::invoke_result_t<Work&> {
    return submit(std::move(work)).get();
  }

 private:
  void enqueue(std::function<void()> job);

  // An Asio io_context run by one thread, kept running while there may be work.
  struct Loop;
  std::unique_ptr<Loop> loop_;
};

}  // namespace ddinspect::web

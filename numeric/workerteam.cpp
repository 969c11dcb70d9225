#include "numeric/workerteam.h"

namespace numeric::detail {

WorkerTeam::WorkerTeam(int helpers) {
    threads_.reserve(static_cast<std::size_t>(helpers > 0 ? helpers : 0));
    for (int t = 0; t < helpers; ++t) threads_.emplace_back([this] { Loop(); });
}

WorkerTeam::~WorkerTeam() {
    Wait();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkerTeam::Start(const std::function<void()>& job) {
    if (threads_.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        busy_ = static_cast<int>(threads_.size());
        ++round_;
    }
    wake_.notify_all();
}

void WorkerTeam::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    job_ = nullptr;
}

void WorkerTeam::Loop() {
    long long seen = 0;
    for (;;) {
        const std::function<void()>* job = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || round_ != seen; });
            if (quit_) return;
            seen = round_;
            job = job_;
        }
        (*job)();
        bool last = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            last = --busy_ == 0;
        }
        if (last) done_.notify_all();
    }
}

}  // namespace numeric::detail

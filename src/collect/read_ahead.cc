/*
 * ReadAhead reads each area's directory listing and description file on helper threads, up to a
 * window ahead of the area being merged, while the calling thread takes the results in area order.
 * One mutex guards every job's state and the next_ and current_ cursors. Helpers and await() claim
 * work through nextJob(), mark it kRunning, drop the lock to run it, then mark it kDone and
 * notify. For each area the caller calls takeListing() and then takeDescriptions(). Through
 * arrive(), these move current_ forward and either claim an unstarted job as kByCaller or wait for
 * it. Read failures are kept as exception_ptr and rethrown on the caller.
 */
#include "collect/read_ahead.h"

#include <string>
#include <system_error>
#include <utility>

namespace kv::collect {

ReadAhead::ReadAhead(RunContext& ctx, const std::vector<bool>& scans, unsigned threads)
    : ctx_(ctx), jobs_(ctx.areas.size()) {
  for (size_t i = 0; i < jobs_.size(); ++i) {
    const AreaEntry& area = ctx.areas[i];
    Job& job = jobs_[i];
    job.scan = scans[i];
    job.downloadPath = area.downloadPath;
    job.descriptionFile = descriptionFileName(area);
    // nextJob() never hands a callerOnly job to a helper, so reads that may print a note are made
    // by the caller in area order.
    job.callerOnly =
        !ctx.host.leavesNoNote(job.downloadPath) || !ctx.host.leavesNoNote(job.descriptionFile);
  }
  if (threads <= 1 || jobs_.size() < 2) return;
  // With 3 threads the window is 12, so while current_ is 0 helpers may start jobs 0 to 11 but not
  // 12.
  window_ = 4 * static_cast<size_t>(threads);
  try {
    // Starts at 1 because the calling thread counts as one of `threads`.
    for (unsigned t = 1; t < threads; ++t) helpers_.emplace_back([this] { helper(); });
  } catch (const std::system_error&) {
    // Fewer helpers, or none: the reads are made all the same.
  }
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : helpers_) t.join();
}

void ReadAhead::run(size_t i) {
  Job& job = jobs_[i];
  if (job.scan) {
    try {
      job.listing = listDirectory(ctx_.host, ctx_.settings, job.downloadPath.c_str());
    } catch (...) {
      job.listingFailure = std::current_exception();
      return;
    }
  }
  try {
    job.descriptions = readDescriptionFile(ctx_.host, job.descriptionFile);
  } catch (...) {
    job.descriptionFailure = std::current_exception();
  }
}

std::optional<size_t> ReadAhead::nextJob() {
  // next_ only moves forward, so a job passed over here is never offered to a helper again: it is
  // either already claimed or callerOnly.
  while (next_ < jobs_.size() && (jobs_[next_].state != State::kWaiting || jobs_[next_].callerOnly))
    ++next_;
  // At the window's edge next_ is not advanced, so the same job is offered again once arrive()
  // moves current_ and notifies.
  if (next_ >= jobs_.size() || next_ >= current_ + window_) return std::nullopt;
  return next_++;
}

void ReadAhead::helper() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    std::optional<size_t> job;
    changed_.wait(lock, [&] {
      if (stop_) return true;
      job = nextJob();
      // Also wakes when every job has been handed out, so the helper can return instead of waiting
      // until the destructor runs.
      return job.has_value() || next_ >= jobs_.size();
    });
    if (stop_ || !job) return;
    jobs_[*job].state = State::kRunning;
    lock.unlock();
    run(*job);
    lock.lock();
    jobs_[*job].state = State::kDone;
    changed_.notify_all();
  }
}

void ReadAhead::await(size_t i, std::unique_lock<std::mutex>& lock) {
  while (jobs_[i].state == State::kRunning) {
    // Rather than wait, read for an area further on.
    if (const std::optional<size_t> other = nextJob()) {
      jobs_[*other].state = State::kRunning;
      lock.unlock();
      run(*other);
      lock.lock();
      jobs_[*other].state = State::kDone;
      changed_.notify_all();
      continue;
    }
    changed_.wait(lock);
  }
}

// The calling thread has come to area i: helpers may read further, and a job
// no helper has started is the caller's, each read made when it is taken.
ReadAhead::Job& ReadAhead::arrive(size_t i, std::unique_lock<std::mutex>& lock) {
  // Moving current_ widens the window, so helpers blocked at its edge are woken to look again.
  if (current_ != i) {
    current_ = i;
    changed_.notify_all();
  }
  Job& job = jobs_[i];
  // Claiming the job here makes nextJob() skip it. A job in kDone falls through await() at once,
  // and one in kRunning is waited for.
  if (job.state == State::kWaiting) job.state = State::kByCaller;
  if (job.state != State::kByCaller) await(i, lock);
  return job;
}

DirectoryListing ReadAhead::takeListing(size_t i) {
  std::unique_lock<std::mutex> lock(mutex_);
  Job& job = arrive(i, lock);
  if (job.state == State::kByCaller) {
    lock.unlock();
    return listDirectory(ctx_.host, ctx_.settings, job.downloadPath.c_str());
  }
  if (job.listingFailure) std::rethrow_exception(job.listingFailure);
  // The result is moved out and the optional reset, so the job no longer holds the listing's
  // memory after it is taken.
  DirectoryListing listing = std::move(*job.listing);
  job.listing.reset();
  return listing;
}

DescriptionFile ReadAhead::takeDescriptions(size_t i) {
  std::unique_lock<std::mutex> lock(mutex_);
  Job& job = arrive(i, lock);
  if (job.state == State::kByCaller) {
    lock.unlock();
    return readDescriptionFile(ctx_.host, job.descriptionFile);
  }
  if (job.descriptionFailure) std::rethrow_exception(job.descriptionFailure);
  DescriptionFile file = std::move(*job.descriptions);
  job.descriptions.reset();
  return file;
}

}  // namespace kv::collect

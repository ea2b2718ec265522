#include "d88info/collection_scan.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/messages.h"
#include "common/standard_output.h"
#include "d88info/collection_walk.h"
#include "d88info/escape.h"
#include "d88info/progress_line.h"
#include "d88info/summary.h"
#include "input/archive_reader.h"
#include "platform/interrupt.h"
#include "platform/terminal.h"

namespace {

// -j is taken up to this many threads a processor.
constexpr int kJobsPerProcessor = 4;

constexpr auto kProgressTick = std::chrono::milliseconds(250);

// What the scan has printed and counted, on the thread that prints.
class ScanOutput {
 public:
  explicit ScanOutput(const InfoOptions& options)
      : options(options),
        progress(isInteractive(stderr), isInteractive(stdout) && isInteractive(stderr)) {
    totals.matching = options.known != nullptr;
  }

  void print(const ImageSummary& summary) {
    totals.add(summary);
    ++done;
    const bool shown = summary.kind != SummaryKind::kNotImage || options.all;
    if (!shown) return;
    progress.beforeOutput();
    printSummary(stdout, summary, options.json, options.all);
  }

  void showProgress(long long found, const std::string& folder) {
    progress.update(done, found, totals.labelled, folder);
  }

  // The totals line; returns the exit status (kInterruptedStatus after an
  // interrupt: the totals are those of the files done).
  int finish() {
    progress.clear();
    printTotals(stdout, totals, options.json);
    const bool arrived = flushStandardOutput();
    if (interrupted()) return kInterruptedStatus;
    return arrived && totals.errors == 0 ? 0 : 1;
  }

 private:
  const InfoOptions& options;
  ProgressLine progress;
  SummaryTotals totals;
  long long done = 0;
};

void walkError(const FoundFile& found, ImageSummary& summary) {
  summary.path = found.path;
  summary.kind = SummaryKind::kError;
  summary.reason = found.error;
}

// Summaries read on the printing thread itself: -j 1, and the web build.
int summarizeInline(const InfoOptions& options) {
  ScanOutput output(options);
  CollectionWalk walk(options.paths, options.recursive);
  InlinePool pool;
  Summarizer summarizer(options.openSource, options.diskCheck(), options.hashing(), options.known);
  FoundFile found;
  ImageSummary summary;
  long long count = 0;
  while (!standardOutputFailed() && !interrupted() && walk.next(found)) {
    output.showProgress(++count, walk.folder());
    if (found.error.empty()) {
      summary.path = found.path;
      summarizer.summarize(summary, pool);
    } else {
      walkError(found, summary);
    }
    // A read the interrupt broke off is not done.
    if (interrupted()) break;
    output.print(summary);
  }
  return output.finish();
}

// The files found and not yet printed, in a ring of 64 slots a thread (a
// few KiB): the walk fills slot n % size for file n once file n - size is
// printed; workers take the files in order, in runs, and fill their
// summaries. A worker that reads an archive hands the members it holds
// whole to the others (MemberPool): they take those first, and the
// archive's slot is done once it is read and every member summarized.
class SummaryPipeline {
 public:
  SummaryPipeline(const InfoOptions& options, int threads)
      : options(options), threads(threads), slots(static_cast<std::size_t>(threads) * 64) {}

  int run() {
    ScanOutput output(options);
    prepareArchiveReading();
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i) workers.emplace_back([this] { work(); });
    CollectionWalk walk(options.paths, options.recursive);
    FoundFile found;
    while (!standardOutputFailed() && !interrupted() && walk.next(found)) {
      std::unique_lock<std::mutex> lock(mutex);
      while (found_ - printed == static_cast<long long>(slots.size()) && !interrupted()) {
        printReady(lock, output, walk.folder());
      }
      if (interrupted()) break;
      Slot& slot = slots[index(found_)];
      const bool queued = found.error.empty();
      slot.done = !queued;
      if (queued) {
        slot.summary.path = std::move(found.path);
      } else {
        walkError(found, slot.summary);
      }
      ++found_;
      const bool wake = queued && idleWorkers > 0;
      lock.unlock();
      if (wake) workReady.notify_one();
      output.showProgress(found_, walk.folder());
    }
    bool waitForWorkers = true;
    {
      std::unique_lock<std::mutex> lock(mutex);
      ended = true;
      workReady.notify_all();
      while (printed < found_ && !interrupted()) printReady(lock, output, walk.folder());
      if (interrupted()) {
        // What is done is printed in order, up to the first file not done;
        // no worker takes another file or member, nor marks one done.
        stopping = true;
        workReady.notify_all();
        poolChanged.notify_all();
        printDone(lock, output);
        waitForWorkers = busyWorkers == 0;
      }
    }
    const int status = output.finish();
    // A worker may be held for good in a read the interrupt did not break
    // off (a FIFO with no writer): the process ends without waiting for it.
    if (!waitForWorkers) std::_Exit(status);
    for (std::thread& worker : workers) worker.join();
    return status;
  }

 private:
  struct Slot {
    ImageSummary summary;
    bool done = false;
    bool read = false;   // its worker is through with it
    int handedOver = 0;  // its members handed over and not yet summarized
  };

  // Members handed over together, all of one archive: small members go
  // over a few dozen at a time, so that the threads meet less often.
  using Batch = std::vector<std::unique_ptr<HeldMemberTask>>;
  static constexpr std::size_t kBatchBytes = std::size_t{256} << 10;
  static constexpr std::size_t kBatchMembers = 32;

  // The pool as one file's worker sees it: what it hands over is of that
  // file's slot, gathered into batches; the last goes over at the end of
  // the file, and any before this thread waits for the pool.
  class SlotPool final : public MemberPool {
   public:
    SlotPool(SummaryPipeline& pipeline, Slot& slot) : pipeline(pipeline), slot(slot) {}
    ~SlotPool() override { flush(); }
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    bool handsOver() const override { return true; }
    bool reserve(std::size_t bytes, Summarizer& helper) override {
      return pipeline.reserve(bytes, helper, *this);
    }
    void giveBack(std::size_t bytes) override { pipeline.giveBack(bytes); }
    void takeLarge() override {
      flush();
      pipeline.takeLarge();
    }
    void releaseLarge() override { pipeline.releaseLarge(); }
    void handOver(std::unique_ptr<HeldMemberTask> task) override {
      task->archive = &slot;
      batchBytes += task->budget.reserved();
      batch.push_back(std::move(task));
      if (batchBytes >= kBatchBytes || batch.size() >= kBatchMembers) flush();
    }
    void flush() {
      if (batch.empty()) return;
      pipeline.handOver(std::move(batch));
      batch.clear();
      batchBytes = 0;
    }

   private:
    SummaryPipeline& pipeline;
    Slot& slot;
    Batch batch;
    std::size_t batchBytes = 0;
  };

  std::size_t index(long long n) const {
    return static_cast<std::size_t>(n % static_cast<long long>(slots.size()));
  }

  // Takes the members handed over first, then a run of the files waiting,
  // longer when many wait, so that the threads meet at the lock less often
  // than once a file.
  void work() {
    keepInterruptsFromThisThread();
    Summarizer summarizer(options.openSource, options.diskCheck(), options.hashing(),
                          options.known);
    bool queued[kLongestRun];
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      while (taken < found_ && slots[index(taken)].done) ++taken;  // walk errors
      if (stopping) return;
      if (!heldMembers.empty()) {
        summarizeHandedOver(lock, summarizer);
        continue;
      }
      if (taken == found_) {
        // A worker still reading may hand members over.
        if (ended && busyWorkers == 0) return;
        ++idleWorkers;
        workReady.wait(lock);
        --idleWorkers;
        continue;
      }
      const long long first = taken;
      const long long share = (found_ - taken) / (2 * static_cast<long long>(threads));
      const long long end = first + std::max(1LL, std::min(share, kLongestRun));
      // A walk error inside the run is printed only after the run's first
      // file, which is this thread's: its slot stays as it is meanwhile.
      for (long long n = first; n < end; ++n) queued[n - first] = !slots[index(n)].done;
      taken = end;
      ++busyWorkers;
      lock.unlock();
      bool whole = true;
      for (long long n = first; n < end && whole; ++n) {
        if (!queued[n - first]) continue;
        Slot& slot = slots[index(n)];
        SlotPool pool(*this, slot);
        whole = summarizer.summarize(slot.summary, pool);
      }
      lock.lock();
      --busyWorkers;
      if (stopping) return;
      for (long long n = first; n < end; ++n) {
        if (queued[n - first]) markRead(slots[index(n)]);
      }
      if (ended && busyWorkers == 0) workReady.notify_all();
    }
  }

  // Summarizes the batch of members handed over first. REQUIRES: lock
  // holds mutex, and a batch waits.
  void summarizeHandedOver(std::unique_lock<std::mutex>& lock, Summarizer& summarizer) {
    Batch batch = std::move(heldMembers.front());
    heldMembers.pop_front();
    ++busyWorkers;
    lock.unlock();
    std::size_t reserved = 0;
    for (const std::unique_ptr<HeldMemberTask>& task : batch) {
      summarizer.summarizeHeld(*task);
      reserved += task->budget.reserved();
    }
    Slot& slot = *static_cast<Slot*>(batch.front()->archive);
    const int count = static_cast<int>(batch.size());
    batch.clear();
    lock.lock();
    poolFree += reserved;
    if (poolWaiters > 0) poolChanged.notify_all();
    --busyWorkers;
    if (stopping) return;
    slot.handedOver -= count;
    if (slot.read && slot.handedOver == 0) markDone(slot);
    if (ended && busyWorkers == 0) workReady.notify_all();
  }

  // REQUIRES: lock holds mutex.
  void markRead(Slot& slot) {
    slot.read = true;
    if (slot.handedOver == 0) markDone(slot);
  }
  void markDone(Slot& slot) {
    slot.done = true;
    if (printerWaits && &slots[index(printed)] == &slot) resultReady.notify_one();
  }

  // MemberPool, for every slot.
  bool reserve(std::size_t bytes, Summarizer& helper, SlotPool& own) {
    std::unique_lock<std::mutex> lock(mutex);
    for (bool flushed = false;;) {
      if (stopping) return false;
      if (bytes <= poolFree) {
        poolFree -= bytes;
        return true;
      }
      if (!flushed) {
        // What this thread gathered goes over before it waits.
        lock.unlock();
        own.flush();
        lock.lock();
        flushed = true;
        continue;
      }
      if (!heldMembers.empty()) {
        summarizeHandedOver(lock, helper);
        continue;
      }
      ++poolWaiters;
      poolChanged.wait(lock);
      --poolWaiters;
    }
  }
  void giveBack(std::size_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex);
    poolFree += bytes;
    if (poolWaiters > 0) poolChanged.notify_all();
  }
  void takeLarge() {
    std::unique_lock<std::mutex> lock(mutex);
    largeReleased.wait(lock, [this] { return !largeTaken; });
    largeTaken = true;
  }
  void releaseLarge() {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      largeTaken = false;
    }
    largeReleased.notify_one();
  }
  void handOver(Batch batch) {
    const std::lock_guard<std::mutex> lock(mutex);
    static_cast<Slot*>(batch.front()->archive)->handedOver += static_cast<int>(batch.size());
    heldMembers.push_back(std::move(batch));
    if (idleWorkers > 0) workReady.notify_one();
    // A thread that waits for the pool may summarize it.
    if (poolWaiters > 0) poolChanged.notify_one();
  }

  // Prints the summaries that are done in order, or waits a moment for the
  // next one. REQUIRES: lock holds mutex.
  void printReady(std::unique_lock<std::mutex>& lock, ScanOutput& output,
                  const std::string& folder) {
    if (printed < found_ && !slots[index(printed)].done) {
      printerWaits = true;
      resultReady.wait_for(lock, kProgressTick);
      printerWaits = false;
    }
    printDone(lock, output);
    lock.unlock();
    output.showProgress(found_, folder);
    lock.lock();
  }

  // Prints the summaries that are done, in order. REQUIRES: lock holds mutex.
  void printDone(std::unique_lock<std::mutex>& lock, ScanOutput& output) {
    while (printed < found_ && slots[index(printed)].done) {
      Slot& slot = slots[index(printed)];
      // The slot is the walk's again only once printed passes it, and the
      // walk runs on this thread: it can be printed unlocked.
      lock.unlock();
      output.print(slot.summary);
      lock.lock();
      slot.done = false;
      slot.read = false;
      ++printed;
    }
  }

  static constexpr long long kLongestRun = 16;

  const InfoOptions& options;
  const int threads;
  std::vector<Slot> slots;
  std::mutex mutex;
  std::condition_variable workReady;
  std::condition_variable resultReady;
  long long found_ = 0;  // files the walk gave the ring
  long long taken = 0;   // files a worker has taken
  long long printed = 0;
  bool ended = false;
  bool stopping = false;  // after an interrupt: no worker takes more
  int busyWorkers = 0;    // workers summarizing a run or a member
  // Who waits, so that a thread wakes another only when it must.
  int idleWorkers = 0;
  bool printerWaits = false;
  // The members handed over, in the order they came; the pool's bytes
  // not reserved, the threads waiting for them, and the one member that
  // holds more than its share (scan_budget.h).
  std::deque<Batch> heldMembers;
  std::size_t poolFree = MemberPool::kPoolBytes;
  int poolWaiters = 0;
  std::condition_variable poolChanged;
  bool largeTaken = false;
  std::condition_variable largeReleased;
};

// Full reports, one image after another, on this thread: the report
// writes straight to standard output.
int reportAll(InfoRun& run, ImageReporter reportImage) {
  const InfoOptions& options = run.options;
  ProgressLine progress(isInteractive(stderr), isInteractive(stdout) && isInteractive(stderr));
  CollectionWalk walk(options.paths, options.recursive);
  FoundFile found;
  int status = 0;
  long long count = 0;
  while (!standardOutputFailed() && !interrupted() && walk.next(found)) {
    progress.update(count, count + 1, -1, walk.folder());
    ++count;
    progress.beforeOutput();
    if (!found.error.empty()) {
      std::fflush(stdout);
      reportPathFailure(found.path, found.error);
      status = 1;
      continue;
    }
    long long size = 0;
    std::string reason;
    if (!found.named && isPlainlyNotImage(found.path, size, reason)) continue;
    if (reportImage(run, found.path.c_str()) != 0) status = 1;
  }
  progress.clear();
  return interrupted() ? kInterruptedStatus : status;
}

}  // namespace

int scanCollection(InfoRun& run, ImageReporter reportImage) {
  const InfoOptions& options = run.options;
  // An interrupt ends the scan once what is done is written.
  noteInterrupts();
  if (!options.summary) return reportAll(run, reportImage);
  // More threads than this only wait on one another and hold memory.
  const int most = kJobsPerProcessor * processorCount();
  const int threads = options.jobs > 0 ? std::min(options.jobs, most) : processorCount();
  if (threads == 1) return summarizeInline(options);
  SummaryPipeline pipeline(options, threads);
  return pipeline.run();
}

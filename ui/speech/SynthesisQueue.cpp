#include "speech/SynthesisQueue.h"

#include "speech/SpeechSegments.h"

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace korva::speech {

namespace {

// How often waiting texts look again whether their readers have caught up.
constexpr std::chrono::milliseconds bufferPollInterval{100};

struct Job
{
    SynthesisRequest request;
    QStringList segments;
    qsizetype next = 0;
    std::shared_ptr<PcmStream> stream;

    // Abandoned jobs and a dead engine run at once, to close their streams.
    bool mayRun() const
    {
        const qint64 limit = qint64(SynthesisQueue::bufferAheadSeconds) * EspeakSynthesis::sampleRate()
            * qint64(sizeof(std::int16_t));
        return limit <= 0 || stream->isAbandoned() || stream->bytesAvailable() < limit;
    }
};

// Makes the job's next segment; false when the job is done (and its stream closed).
bool runNextSegment(Job &job, const std::atomic<bool> &quitting)
{
    if (job.next == 0)
        job.stream->setSampleRate(EspeakSynthesis::sampleRate());
    if (!quitting && !job.stream->isAbandoned() && job.next < job.segments.size()
        && EspeakSynthesis::sampleRate() > 0) {
        SynthesisRequest piece = job.request;
        piece.text = job.segments.at(job.next++);
        if (!piece.text.trimmed().isEmpty()) {
            EspeakSynthesis::synthesize(piece, [&stream = *job.stream, &quitting](auto samples) {
                return !quitting && stream.append(samples);
            });
        }
        if (job.next < job.segments.size() && !quitting && !job.stream->isAbandoned())
            return true;
    }
    job.stream->close();
    return false;
}

class Worker
{
public:
    Worker()
        : m_thread([this] { loop(); })
    { }

    ~Worker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quitting = true;
        }
        m_wakeUp.notify_all();
        m_thread.join();
    }

    void add(Job job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wakeUp.notify_all();
    }

private:
    void loop()
    {
        std::unique_lock lock(m_mutex);
        while (!m_quitting) {
            const auto runnable
                = std::find_if(m_jobs.begin(), m_jobs.end(), [](const Job &job) { return job.mayRun(); });
            if (runnable == m_jobs.end()) {
                if (m_jobs.empty())
                    m_wakeUp.wait(lock);
                else
                    m_wakeUp.wait_for(lock, bufferPollInterval);
                continue;
            }
            Job job = std::move(*runnable);
            m_jobs.erase(runnable);
            lock.unlock();
            const bool more = runNextSegment(job, m_quitting);
            lock.lock();
            if (more)
                m_jobs.push_back(std::move(job)); // the others take their turn first
        }
        // Whatever is left is never synthesised, but its readers still learn the end.
        for (const Job &left : m_jobs)
            left.stream->close();
        m_jobs.clear();
    }

    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    std::deque<Job> m_jobs;
    std::atomic<bool> m_quitting = false;
    std::thread m_thread; // last: starts once the rest is ready
};

} // namespace

void SynthesisQueue::submit(SynthesisRequest request, std::shared_ptr<PcmStream> stream)
{
    static Worker worker;
    Job job;
    job.segments = splitForSpeech(request.text, segmentLength);
    job.request = std::move(request);
    job.request.text.clear(); // each run takes its text from the segments
    job.stream = std::move(stream);
    worker.add(std::move(job));
}

} // namespace korva::speech

#include "speech/SynthesisQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace korva::speech {

namespace {

struct Job {
    SynthesisRequest request;
    std::shared_ptr<PcmStream> stream;
};

void run(const Job &job)
{
    if (!job.stream->isAbandoned()) {
        job.stream->setSampleRate(EspeakSynthesis::sampleRate());
        EspeakSynthesis::synthesize(job.request, [&stream = *job.stream](auto samples) {
            return stream.append(samples);
        });
    }
    job.stream->close();
}

class Worker
{
public:
    Worker()
        : m_thread([this] { loop(); })
    {
    }

    ~Worker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quitting = true;
        }
        m_wakeUp.notify_one();
        m_thread.join();
    }

    void add(Job job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wakeUp.notify_one();
    }

private:
    void loop()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_wakeUp.wait(lock, [this] { return m_quitting || !m_jobs.empty(); });
                if (m_quitting)
                    break;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            run(job);
        }
        // Whatever is left is never synthesised, but its readers still learn the end.
        std::deque<Job> left;
        {
            std::lock_guard lock(m_mutex);
            left.swap(m_jobs);
        }
        for (const Job &job : left)
            job.stream->close();
    }

    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    std::deque<Job> m_jobs;
    bool m_quitting = false;
    std::thread m_thread; // last: starts once the rest is ready
};

} // namespace

void SynthesisQueue::submit(SynthesisRequest request, std::shared_ptr<PcmStream> stream)
{
    static Worker worker;
    worker.add(Job{std::move(request), std::move(stream)});
}

} // namespace korva::speech

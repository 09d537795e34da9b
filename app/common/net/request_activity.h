#pragma once

#include <QObject>
#include <set>

// The API requests of the process in flight, numbered in the order they began. Work that started
// requests without a handle on them (a blank view's retry, say) learns from it when they have all
// ended: take a mark before the work starts, and wait for `busySince(mark)` to turn false.
class RequestActivity : public QObject
{
    Q_OBJECT
public:
    static RequestActivity &instance();

    // The number of the last request begun; a mark for busySince().
    quint64 mark() const { return m_lastBegun; }
    // Whether a request begun after `mark` is still in flight.
    bool busySince(quint64 mark) const { return !m_inFlight.empty() && *m_inFlight.rbegin() > mark; }

    // One request, from its start (the wait for the session included) to its end, whatever the end.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        quint64 m_number;
    };

Q_SIGNALS:
    // A request ended (answered, failed or cancelled).
    void requestEnded();

private:
    RequestActivity() = default;

    quint64 m_lastBegun = 0;
    std::set<quint64> m_inFlight;
};

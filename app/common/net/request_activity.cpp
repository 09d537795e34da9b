#include "common/net/request_activity.h"

RequestActivity &RequestActivity::instance()
{
    // Never destroyed: a request may end while the process is being torn down.
    static RequestActivity *activity = new RequestActivity;
    return *activity;
}

RequestActivity::Scope::Scope()
    : m_number(++instance().m_lastBegun)
{
    instance().m_inFlight.insert(m_number);
}

RequestActivity::Scope::~Scope()
{
    RequestActivity &activity = instance();
    activity.m_inFlight.erase(m_number);
    Q_EMIT activity.requestEnded();
}

#pragma once

class QObject;

// The dispose rule every view model follows: once disposed, it notifies nobody, so late
// asynchronous answers for a closed page have no effect. Mixed into QObject view models.
class Disposable
{
public:
    bool isDisposed() const { return m_disposed; }

protected:
    void markDisposed() { m_disposed = true; }
    // Whether a notification of `self` may go out. After dispose it logs one error line naming
    // the view model and answers false.
    bool mayNotify(const QObject *self) const;

private:
    bool m_disposed = false;
};

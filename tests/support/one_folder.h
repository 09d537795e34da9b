#pragma once

#include "common/platform/platform_services.h"

#include <QString>

namespace TestSupport {

// Standard folders that are all one test folder, so that saving to Downloads stays inside it.
class OneFolder : public StandardFoldersService
{
public:
    explicit OneFolder(QString folder)
        : m_folder(std::move(folder))
    {
    }
    QString documents() const override { return m_folder; }
    QString caches() const override { return m_folder; }
    QString temporary() const override { return m_folder; }
    QString downloads() const override { return m_folder; }

private:
    QString m_folder;
};

} // namespace TestSupport

#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace korva::test {

// A home of its own for starting the real app: its data folder, its runtime
// folder (for the single-instance lock), offscreen, and without the user's
// session bus, so no keyring of the user's is touched.
class AppHome
{
public:
    AppHome();

    bool isValid() const { return m_valid; }
    QString path() const { return m_root.path(); }
    // Where the app keeps its files.
    QString appFolder() const;
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_root;
    bool m_valid = false;
};

} // namespace korva::test

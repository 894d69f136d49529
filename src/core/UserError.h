#pragma once

#include <QCoreApplication>
#include <QString>

#include <stdexcept>

namespace tavrix {

// Input the program refuses, with the Arabic message the user is shown. Logic code
// throws it before it writes anything; windows show it in the message box and the
// command line prints it.
class UserError : public std::runtime_error {
public:
    explicit UserError(QString message)
        : std::runtime_error(message.toStdString()), m_message(std::move(message)) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace tavrix

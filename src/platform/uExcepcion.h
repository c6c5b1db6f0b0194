#pragma once
// The base of the program's own exceptions: a class name and a message, both shown by message
// boxes and written to the log.
#include <QString>

#include <stdexcept>
#include <string>

class ETarvexError : public std::runtime_error {
public:
    explicit ETarvexError(const std::string& message) : std::runtime_error(message) {}
    explicit ETarvexError(const QString& message) : std::runtime_error(message.toStdString()) {}

    /// The class name of the dynamic type ("ESQLiteError", ...).
    std::string className() const;
    QString mensaje() const { return QString::fromUtf8(what()); }
};

/// Class name of any exception (ours or the standard library's).
std::string ClassNameOf(const std::exception& e);

#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// A regular file in memory that holds each fuzz input in turn. The readers open it by its path
// under /proc/self/fd, so every input goes through the real open, read and line splitting.
class InputFile {
public:
    InputFile();
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Replaces the file's contents with the parts given, one after the other.
    void hold(std::initializer_list<std::string_view> parts);
    const QString& path() const { return path_; }

private:
    int fd_ = -1;
    QString path_;
};

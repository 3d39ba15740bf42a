#pragma once

#include <cstdio>
#include <string>

// The path of an open descriptor in /proc (of the item `name` in it, when
// given): calls that take only a path (chmod, the *xattr calls) reach the
// very item the descriptor holds, with no name above it looked up again.
inline std::string ProcPath(int fd, const char *name = nullptr)
{
    char path[40];
    std::snprintf(path, sizeof path, name ? "/proc/self/fd/%d/" : "/proc/self/fd/%d", fd);
    return name ? std::string(path) + name : std::string(path);
}

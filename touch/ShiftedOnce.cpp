#include "touch/ShiftedOnce.h"

#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <unistd.h>

void ShiftedOnce::Forget()
{
    m_links.clear();
    m_rows.clear();
    m_walkedRows = 0;
    m_known = false;
}

bool ShiftedOnce::Seen(const struct stat &st)
{
    const Id id = idOf(st);
    if (!m_rows.empty() && m_rows.count(id) != 0)
        return true;
    if (S_ISDIR(st.st_mode) || st.st_nlink < 2)
        return false;
    const auto found = m_links.find(id);
    if (found == m_links.end()) {
        m_links.emplace(id, st.st_nlink - 1);
        return false;
    }
    // Once every name was met, nothing can lead to it again.
    if (--found->second == 0)
        m_links.erase(found);
    return true;
}

void ShiftedOnce::RowDone(const struct stat &st, bool walked)
{
    bool &done = m_rows[idOf(st)];
    if (walked && !done) {
        done = true;
        ++m_walkedRows;
        m_known = false;
    }
}

bool ShiftedOnce::WalkedRow(const struct stat &st) const
{
    if (m_walkedRows == 0)
        return false;
    const auto found = m_rows.find(idOf(st));
    return found != m_rows.end() && found->second;
}

bool ShiftedOnce::InsideWalkedRow(int folderFd)
{
    if (m_walkedRows == 0)
        return false;
    struct stat st {};
    if (::fstat(folderFd, &st) != 0)
        return false;
    const Id start = idOf(st);
    if (m_known && m_knownFolder == start)
        return m_knownInside;
    // Up through ".." to the top: the folders themselves, not the names
    // that led here, so a row reached through a link is found as well.
    bool inside = false;
    UniqueFd up;
    int fd = folderFd;
    for (Id id = start;;) {
        if (WalkedRow(st)) {
            inside = true;
            break;
        }
        UniqueFd parent(::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat above {};
        if (!parent || ::fstat(parent.get(), &above) != 0 || idOf(above) == id)
            break; // the top, or no way further up
        up = std::move(parent);
        fd = up.get();
        st = above;
        id = idOf(above);
    }
    m_known = true;
    m_knownFolder = start;
    m_knownInside = inside;
    return inside;
}

#include "dates/ItemSources.h"

#include "dates/NameDates.h"
#include "dates/ReaderPool.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <deque>

namespace Dates {

namespace {

class Names final : public ItemDates
{
public:
    explicit Names(const QTimeZone &zone)
        : m_zone(zone)
    {
    }
    Answer For(int, const char *name, const struct stat &) override
    {
        // The last part of a path: a row's item is given by its whole path.
        const char *slash = std::strrchr(name, '/');
        return DateFromName(QFile::decodeName(slash ? slash + 1 : name), m_zone);
    }

private:
    QTimeZone m_zone;
};

class Contents final : public ItemDates
{
public:
    explicit Contents(const QTimeZone &zone)
        : m_zoneNamed(m_pool.SetZone(zone))
    {
    }

    void Ahead(int dirfd, const char *name, const struct stat &st) override
    {
        // Only regular files are read at all; the rest are answered at once.
        if (m_zoneNamed && S_ISREG(st.st_mode) && m_ahead.size() < size_t(m_pool.Capacity()))
            m_ahead.push_back({m_pool.Ask(dirfd, name, st), st.st_dev, st.st_ino});
    }

    Answer For(int dirfd, const char *name, const struct stat &st) override
    {
        // A zone the reader cannot be told of would read every file's
        // local dates in another zone.
        if (!m_zoneNamed)
            return Answer::Failure(QStringLiteral("the zone cannot be handed to the reader"), EINVAL);
        // The answer asked for ahead, if this item was; answers to items
        // asked for ahead and passed over since are dropped.
        while (!m_ahead.empty()) {
            const Pending p = m_ahead.front();
            m_ahead.pop_front();
            Answer answer = m_pool.Take(p.ticket);
            if (p.dev == st.st_dev && p.ino == st.st_ino)
                return answer;
        }
        return m_pool.Read(dirfd, name, st);
    }

private:
    struct Pending {
        ReaderPool::Ticket ticket;
        dev_t dev;
        ino_t ino;
    };
    ReaderPool m_pool;
    bool m_zoneNamed;
    std::deque<Pending> m_ahead;
};

} // namespace

std::unique_ptr<ItemDates> NameSource(const QTimeZone &zone) { return std::make_unique<Names>(zone); }

std::unique_ptr<ItemDates> ContentSource(const QTimeZone &zone) { return std::make_unique<Contents>(zone); }

} // namespace Dates

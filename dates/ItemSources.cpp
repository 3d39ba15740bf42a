#include "dates/ItemSources.h"

#include "dates/NameDates.h"
#include "dates/ReaderPool.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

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

    void BeginAhead() override
    {
        std::erase_if(m_ahead, [](const Pending &p) { return !p.asked; });
    }

    void Ahead(int dirfd, const char *name, const struct stat &st) override
    {
        // Only regular files are read at all; the rest are answered at once.
        // An item already in the list (given again in a later batch) keeps
        // its place and its answer.
        if (!m_zoneNamed || !S_ISREG(st.st_mode) || m_ahead.size() >= MostAhead)
            return;
        if (std::any_of(m_ahead.begin(), m_ahead.end(), [&](const Pending &p) { return p.is(st); }))
            return;
        m_ahead.push_back({{}, false, dirfd, name, st});
        fill();
    }

    Answer For(int dirfd, const char *name, const struct stat &st) override
    {
        // A zone the reader cannot be told of would read every file's
        // local dates in another zone.
        if (!m_zoneNamed)
            return Answer::Failure(QStringLiteral("the zone cannot be handed to the reader"), EINVAL);
        // The answer asked for ahead, if this item was; items given ahead
        // and passed over since are dropped.
        while (!m_ahead.empty()) {
            const Pending p = m_ahead.front();
            m_ahead.pop_front();
            if (!p.is(st)) {
                if (p.asked) {
                    --m_asked;
                    (void)m_pool.Take(p.ticket);
                }
                continue;
            }
            // The readers go on with the items after this one meanwhile.
            if (!p.asked) {
                fill();
                return m_pool.Read(dirfd, name, st);
            }
            --m_asked;
            fill();
            return m_pool.Take(p.ticket);
        }
        return m_pool.Read(dirfd, name, st);
    }

private:
    // What the list of items given ahead may hold (a batch of the walk).
    static constexpr std::size_t MostAhead = 1024;

    struct Pending {
        ReaderPool::Ticket ticket;
        bool asked;
        int dirfd;
        const char *name;
        struct stat st;
        bool is(const struct stat &other) const { return st.st_dev == other.st_dev && st.st_ino == other.st_ino; }
    };

    // Hands items given ahead to the pool, in order, as far as it takes them
    // (one place kept for an item read out of turn). Once it is at work, only
    // when half its places are free: the readers then get several files at
    // once rather than waking for each one.
    void fill()
    {
        const std::size_t room = std::size_t(std::max(1, m_pool.Capacity() - 1));
        if (m_asked > room / 2)
            return;
        // Asked together: on a slow volume the pool opens them many at a time.
        std::vector<Pending *> asking;
        std::vector<ReaderPool::Item> items;
        for (Pending &p : m_ahead) {
            if (m_asked + asking.size() >= room)
                break;
            if (!p.asked) {
                asking.push_back(&p);
                items.push_back({p.dirfd, p.name, p.st});
            }
        }
        const std::vector<ReaderPool::Ticket> tickets = m_pool.AskMany(items);
        for (std::size_t i = 0; i < asking.size(); ++i) {
            asking[i]->ticket = tickets[i];
            asking[i]->asked = true;
        }
        m_asked += asking.size();
    }

    ReaderPool m_pool;
    bool m_zoneNamed;
    std::deque<Pending> m_ahead;
    std::size_t m_asked = 0;
};

} // namespace

std::unique_ptr<ItemDates> NameSource(const QTimeZone &zone) { return std::make_unique<Names>(zone); }

std::unique_ptr<ItemDates> ContentSource(const QTimeZone &zone) { return std::make_unique<Contents>(zone); }

} // namespace Dates

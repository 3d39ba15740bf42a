#pragma once

#include <QLoggingCategory>
#include <QMessageLogContext>
#include <QStringList>

// While it lives, turns on the debug messages of `rules` (as QT_LOGGING_RULES
// would) and records every message of the category `category`; everything
// else goes on to the handler that was there. Puts the handler and the rules
// back when it goes, also when a test fails half-way.
class LogCapture
{
public:
    LogCapture(const char *category, const QString &rules)
        : m_category(category)
    {
        current() = this;
        QLoggingCategory::setFilterRules(rules);
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        current() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QStringList &Messages() const { return m_messages; }

private:
    static LogCapture *&current()
    {
        static LogCapture *capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        LogCapture *self = current();
        if (self && context.category && qstrcmp(context.category, self->m_category) == 0)
            self->m_messages << message;
        else if (self && self->m_previous)
            self->m_previous(type, context, message);
    }

    const char *m_category;
    QStringList m_messages;
    QtMessageHandler m_previous = nullptr;
};

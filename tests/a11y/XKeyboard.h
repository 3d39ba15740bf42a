#pragma once

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProcess>
#include <QString>
#include <QTimer>

// Types keys the way a person does: through the X server (xdotool), into the
// window that has the input focus. Press() returns once this program has
// received every key of the chord and its release, so what the keys do is
// done.
class XKeyboard : public QObject
{
public:
    XKeyboard() { qApp->installEventFilter(this); }
    ~XKeyboard() override { qApp->removeEventFilter(this); }
    XKeyboard(const XKeyboard &) = delete;
    XKeyboard &operator=(const XKeyboard &) = delete;

    // `chord` in xdotool's words: "Tab", "shift+Tab", "alt+f", "Down".
    // False when the keys could not be sent or did not all arrive.
    bool Press(const QString &chord)
    {
        m_expected = m_releases + int(chord.count(u'+')) + 1;
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), chord});
        if (!xdotool.waitForFinished(10000) || xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0)
            return false;
        if (m_releases < m_expected) {
            QEventLoop loop;
            m_loop = &loop;
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
            m_loop = nullptr;
        }
        // What a key started in queued calls settles too.
        QCoreApplication::processEvents();
        return m_releases >= m_expected;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key event is offered to several objects on its way: a release is
        // counted once, at the window it came to.
        if (event->type() == QEvent::KeyRelease && watched->isWindowType()
            && !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
            if (++m_releases >= m_expected && m_loop)
                m_loop->quit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_releases = 0;
    int m_expected = 0;
    QEventLoop *m_loop = nullptr;
};

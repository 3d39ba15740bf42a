#pragma once

#include <QWidget>

class QToolButton;

// A pair of small up and down arrows beside a numeric field. They take no
// keyboard focus and hold no value: each click on a half emits its signal
// once (holding it down repeats, as the platform's spin arrows do). The
// keyboard reaches them through their field: Up and Down there do the same.
class UpDownArrows : public QWidget
{
    Q_OBJECT

public:
    explicit UpDownArrows(QWidget *parent = nullptr);

    // The field the arrows step: its Up and Down keys emit Up() and Down().
    // `up` and `down` name the halves for screen readers ("Increase hour").
    void SetField(QWidget *field, const QString &up, const QString &down);

    QToolButton *UpButton() const { return m_up; }
    QToolButton *DownButton() const { return m_down; }

Q_SIGNALS:
    void Up();
    void Down();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_field = nullptr;
    QToolButton *m_up;
    QToolButton *m_down;
};

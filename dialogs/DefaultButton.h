#pragma once

#include <QPushButton>

// The push button that Return presses in its dialog. The style marks the
// default button with the same outline it gives the button with the keyboard
// focus, so this one also draws the style's focus frame inside itself while
// it has the focus: the two can be told apart.
class DefaultButton : public QPushButton
{
    Q_OBJECT

public:
    explicit DefaultButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#pragma once

#include "mainwindow/MainWindow.h"
#include "tests/common/ScopedSeams.h"

#include <QSize>

#include <functional>
#include <utility>

namespace ScopedSeamsDetail {
inline void installAvailableSize(std::function<QSize()> f) { MainWindow::SetAvailableSizeFunction(std::move(f)); }
} // namespace ScopedSeamsDetail

// The main window places itself on a screen whose available size the
// function gives, or which stays `size`.
class ScopedAvailableSize
    : public ScopedSeam<std::function<QSize()>, &ScopedSeamsDetail::installAvailableSize>
{
public:
    using ScopedSeam::ScopedSeam;
    explicit ScopedAvailableSize(QSize size)
        : ScopedSeam([size] { return size; })
    {
    }
};

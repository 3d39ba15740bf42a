#pragma once

#include "mainwindow/AddItemsDialog.h"
#include "mainwindow/MainWindow.h"
#include "tests/common/ScopedSeams.h"

#include <QSize>

#include <functional>
#include <utility>

namespace ScopedSeamsDetail {
inline void installAvailableSize(std::function<QSize()> f) { MainWindow::SetAvailableSizeFunction(std::move(f)); }
inline void installAddDriver(std::function<void(AddItemsDialog *)> f) { AddItemsDialog::SetDriver(std::move(f)); }
} // namespace ScopedSeamsDetail

// The Add dialog, once shown, is handed to the function, which picks items
// and accepts or rejects it, instead of waiting for a person.
using ScopedAddItemsDriver = ScopedSeam<std::function<void(AddItemsDialog *)>, &ScopedSeamsDetail::installAddDriver>;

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

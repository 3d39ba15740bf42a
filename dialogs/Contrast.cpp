/*
 * Computes relative luminance and contrast ratios. IsDark and Readable both decide darkness by
 * comparing a colour's ratio against white and against black, and Readable searches mixes toward
 * the lighter or darker extreme.
 */
#include "dialogs/Contrast.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

double Contrast::Luminance(const QColor &colour)
{
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double Contrast::Ratio(const QColor &a, const QColor &b)
{
    const double x = Luminance(a);
    const double y = Luminance(b);
    // The 0.05 offsets keep the ratio finite: black against white gives (1 + 0.05) / (0 + 0.05) =
    // 21.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

bool Contrast::IsDark(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    return Ratio(window, Qt::white) > Ratio(window, Qt::black);
}

QColor Contrast::Readable(const QColor &colour, const QColor &background, double ratio)
{
    if (Ratio(colour, background) >= ratio)
        return colour;
    const bool darkBackground = Ratio(background, Qt::white) > Ratio(background, Qt::black);
    const QColor rgb = colour.toRgb();
    const double target = darkBackground ? 1.0 : 0.0;
    // Small steps: the first mix that reads is the one nearest the colour.
    constexpr int Steps = 64;
    for (int step = 1; step <= Steps; ++step) {
        // Step 32 gives t = 0.5, halfway to the target; the loop stops at the first step that
        // reaches the ratio.
        const double t = double(step) / Steps;
        // Measured as drawn: eight bits a channel.
        auto mix = [t, target](double c) { return int(std::lround((c + (target - c) * t) * 255)); };
        const QColor mixed(mix(rgb.redF()), mix(rgb.greenF()), mix(rgb.blueF()), rgb.alpha());
        if (Ratio(mixed, background) >= ratio)
            return mixed;
    }
    // Reached only when no mix reaches the ratio, not even step 64 (the target with the colour's
    // alpha); the extreme returned here is opaque.
    return darkBackground ? QColor(Qt::white) : QColor(Qt::black);
}

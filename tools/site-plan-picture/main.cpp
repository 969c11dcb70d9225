// Draws the default picture of the picture element: a small substation site plan on off-white
// paper, as a scanned drawing looks (grid, fence, buildings, road, a scale bar and a north arrow),
// so that a new picture is recognisably a plan to draw the grounding system over.
// Usage: site-plan-picture FILE.png

#include <cstdio>
#include <string>
#include <vector>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "tools/toolsupport/commandline.h"

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;
constexpr int kMetre = 10;  // pixels per metre of the plan

const QColor kPaper(250, 248, 240);
const QColor kGrid(215, 225, 235);
const QColor kInk(40, 40, 60);
const QColor kRoad(200, 200, 195);
const QColor kBuilding(225, 215, 195);
const QColor kGravel(235, 232, 222);
const QColor kFence(90, 110, 90);

void DrawGrid(QPainter& p) {
    p.setPen(QPen(kGrid, 1));
    for (int x = 0; x < kWidth; x += 5 * kMetre)
        p.drawLine(x, 0, x, kHeight);
    for (int y = 0; y < kHeight; y += 5 * kMetre)
        p.drawLine(0, y, kWidth, y);
}

void DrawSite(QPainter& p) {
    // Access road along the bottom and the drive into the yard.
    p.setPen(Qt::NoPen);
    p.setBrush(kRoad);
    p.drawRect(0, 680, kWidth, 70);
    p.drawRect(540, 560, 80, 120);
    // The fenced gravel yard.
    p.setBrush(kGravel);
    p.setPen(QPen(kFence, 4, Qt::DashLine));
    p.drawRect(150, 100, 900, 460);
    // Control building, transformer bays and the busbar gantry.
    p.setPen(QPen(kInk, 3));
    p.setBrush(kBuilding);
    p.drawRect(200, 140, 220, 140);
    for (int bay = 0; bay < 3; ++bay) {
        p.drawRect(520 + bay * 160, 180, 100, 80);
        p.drawEllipse(QPoint(570 + bay * 160, 340), 22, 22);
    }
    p.setBrush(Qt::NoBrush);
    p.drawLine(500, 420, 1000, 420);
    for (int post = 0; post < 6; ++post)
        p.drawRect(500 + post * 100 - 6, 414, 12, 12);
    // A tree line outside the fence.
    p.setPen(QPen(QColor(70, 120, 70), 2));
    p.setBrush(QColor(160, 200, 150));
    for (int tree = 0; tree < 9; ++tree)
        p.drawEllipse(QPoint(90 + tree * 125, 50), 22, 22);
}

void DrawAnnotations(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    QFont font("DejaVu Sans");
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(200, 290, 220, 40), Qt::AlignCenter, "CONTROL");
    p.drawText(QRect(420, 760, 360, 36), Qt::AlignCenter, "SITE PLAN");
    font.setPixelSize(18);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(520, 590, 120, 30), Qt::AlignCenter, "GATE");
    // Scale bar of 20 m.
    p.setBrush(kInk);
    p.drawRect(900, 610, 10 * kMetre, 8);
    p.setBrush(kPaper);
    p.drawRect(900 + 10 * kMetre, 610, 10 * kMetre, 8);
    p.drawText(QRect(880, 622, 240, 28), Qt::AlignCenter, "0      10      20 m");
    // North arrow.
    QPainterPath arrow;
    arrow.moveTo(1120, 120);
    arrow.lineTo(1140, 190);
    arrow.lineTo(1120, 175);
    arrow.lineTo(1100, 190);
    arrow.closeSubpath();
    p.setBrush(kInk);
    p.drawPath(arrow);
    font.setPixelSize(28);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(1100, 82, 40, 36), Qt::AlignCenter, "N");
}

}  // namespace

int main(int argc, char** argv) {
    static constexpr char kUsage[] =
        "usage: site-plan-picture FILE.png\n"
        "  Draws the site plan a new picture element shows until a file of the user's is chosen.\n";
    std::vector<std::string> files;
    if (const int status =
            toolsupport::ReadFileArguments(argc, argv, "site-plan-picture", kUsage, 1, 1, files);
        status >= 0)
        return status;
    QGuiApplication app(argc, argv);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(kPaper);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        DrawGrid(p);
        DrawSite(p);
        DrawAnnotations(p);
    }
    if (!image.save(QString::fromLocal8Bit(files[0].c_str()), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", files[0].c_str());
        return 1;
    }
    return 0;
}

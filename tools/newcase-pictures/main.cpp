// Draws the pictures of the new-case form: for each instrument function a plain diagram of how the
// unit, the system under test and the probes are laid out, and one of the testing and calibration
// kit. Usage: newcase-pictures FOLDER [--png] (the files NewCase_*.jpg are written there).

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "tools/toolsupport/commandline.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 520;
constexpr double kGround = 300;  // y of the soil surface
// The form shows a picture about 250 pixels wide: texts of 24 pixels read there at 9 or more.
constexpr int kTextPixels = 24;
constexpr int kTitlePixels = 32;
constexpr int kAligned = Qt::AlignCenter | Qt::TextDontClip;

const QColor kSky(236, 244, 252);
const QColor kSoil(214, 190, 150);
const QColor kWire(40, 40, 40);
const QColor kYellow(230, 180, 0);
const QColor kBlue(30, 90, 200);
const QColor kRed(200, 40, 40);
const QColor kCopper(184, 115, 51);

struct Canvas {
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    QPainter p;

    explicit Canvas(const char* title) {
        image.fill(kSky);
        p.begin(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(0, kGround, kWidth, kHeight - kGround), kSoil);
        p.setPen(QPen(QColor(120, 90, 50), 2));
        p.drawLine(QPointF(0, kGround), QPointF(kWidth, kGround));
        QFont font("Liberation Sans");
        font.setPixelSize(kTitlePixels);
        font.setBold(true);
        p.setFont(font);
        p.setPen(kWire);
        p.drawText(QRectF(0, 8, kWidth, 44), kAligned, title);
        font.setPixelSize(kTextPixels);
        font.setBold(false);
        p.setFont(font);
    }

    /// The measuring unit: a box with its display, sitting on the surface at x.
    void Unit(double x) {
        const QRectF box(x - 45, kGround - 70, 90, 60);
        p.setPen(QPen(kWire, 2));
        p.setBrush(QColor(90, 100, 110));
        p.drawRoundedRect(box, 6, 6);
        p.setBrush(QColor(150, 220, 160));
        p.drawRect(QRectF(x - 32, kGround - 60, 64, 22));
        p.setPen(Qt::white);
        p.drawText(QRectF(x - 45, kGround - 38, 90, 28), kAligned, "KYR");
    }

    /// A driven probe at x, with its label above.
    void Probe(double x, const QColor& colour, const QString& label, double depth = 60) {
        p.setPen(QPen(colour, 5));
        p.drawLine(QPointF(x, kGround - 12), QPointF(x, kGround + depth));
        p.setPen(kWire);
        p.drawText(QRectF(x - 40, kGround - 44, 80, 28), kAligned, label);
    }

    /// A lead from (x1, y1) to (x2, y2) sagging a little.
    void Lead(double x1, double y1, double x2, double y2, const QColor& colour = kWire) {
        QPainterPath path(QPointF(x1, y1));
        path.quadTo(QPointF((x1 + x2) / 2, std::max(y1, y2) + 12), QPointF(x2, y2));
        p.setPen(QPen(colour, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }

    /// A buried grid seen from the side: a bar with its rods.
    void Grid(double x1, double x2, double depth = 30) {
        p.setPen(QPen(kCopper, 5));
        p.drawLine(QPointF(x1, kGround + depth), QPointF(x2, kGround + depth));
        for (double x = x1; x <= x2 + 1; x += (x2 - x1) / 4)
            p.drawLine(QPointF(x, kGround + depth), QPointF(x, kGround + depth + 70));
    }

    /// A distance mark between x1 and x2 under the soil surface.
    void Span(double x1, double x2, double y, const QString& text) {
        p.setPen(QPen(kWire, 1, Qt::DashLine));
        p.drawLine(QPointF(x1, y), QPointF(x2, y));
        p.setPen(kWire);
        p.drawText(QRectF(x1, y + 2, x2 - x1, 28), kAligned, text);
    }

    void Note(const QString& text) {
        p.setPen(kWire);
        p.drawText(QRectF(4, kHeight - 40, kWidth - 8, 36), kAligned, text);
    }

    /// A person standing at x; `reach` stretches an arm to the right by that much.
    void Person(double x, double reach = 0, double stride = 10) {
        p.setPen(QPen(kWire, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(x, kGround - 150), 14, 14);
        p.drawLine(QPointF(x, kGround - 136), QPointF(x, kGround - 70));
        p.drawLine(QPointF(x, kGround - 70), QPointF(x - stride, kGround));
        p.drawLine(QPointF(x, kGround - 70), QPointF(x + stride, kGround));
        p.drawLine(QPointF(x, kGround - 120), QPointF(x - 25, kGround - 90));
        p.drawLine(QPointF(x, kGround - 120), QPointF(x + 25 + reach, kGround - 110));
    }

    /// A lattice tower standing on the surface at x.
    void Tower(double x, double height = 210) {
        p.setPen(QPen(QColor(90, 90, 90), 3));
        const double top = kGround - height;
        p.drawLine(QPointF(x - 40, kGround), QPointF(x - 8, top));
        p.drawLine(QPointF(x + 40, kGround), QPointF(x + 8, top));
        for (double y = kGround; y > top + 10; y -= 40) {
            const double half = 8 + 32 * (y - top) / height;
            const double next = 8 + 32 * (y - 40 - top) / height;
            p.drawLine(QPointF(x - half, y), QPointF(x + next, y - 40));
            p.drawLine(QPointF(x + half, y), QPointF(x - next, y - 40));
        }
        p.drawLine(QPointF(x - 60, top + 20), QPointF(x + 60, top + 20));
        p.setPen(QPen(kCopper, 4));
        p.drawLine(QPointF(x - 40, kGround), QPointF(x - 40, kGround + 50));
        p.drawLine(QPointF(x + 40, kGround), QPointF(x + 40, kGround + 50));
    }

    bool Save(const QString& path, const char* format) {
        p.end();
        return image.save(path, format, 92);
    }
};

/// The unit at the left, its leads to three probe pairs in a line and the current return at the right.
void ThreeProbeLine(Canvas& c, double start) {
    c.Unit(70);
    const double xs[3] = {start, start + 110, start + 220};
    const char* names[3] = {"1Y/1B", "2Y/2B", "3Y/3B"};
    for (int i = 0; i < 3; ++i) {
        c.Probe(xs[i], i % 2 == 0 ? kYellow : kBlue, names[i]);
        c.Lead(115, kGround - 40, xs[i], kGround - 12);
    }
    c.Probe(605, kRed, "C", 80);
    c.Lead(115, kGround - 50, 605, kGround - 12, kRed);
}

void GroundImpedance(Canvas& c) {
    c.Grid(150, 260);
    ThreeProbeLine(c, 300);
    c.Lead(115, kGround - 30, 150, kGround + 30, kCopper);
    c.Span(260, 605, kGround + 150, "away from the grid");
    c.Note("Grounding grid, three voltage probe pairs, current return");
}

void SoilResistivity(Canvas& c) {
    c.Unit(70);
    const double xs[4] = {180, 300, 420, 540};
    const char* names[4] = {"C1", "P1", "P2", "C2"};
    for (int i = 0; i < 4; ++i) {
        c.Probe(xs[i], i == 0 || i == 3 ? kRed : kYellow, names[i], 40);
        c.Lead(115, kGround - 40, xs[i], kGround - 12, i == 0 || i == 3 ? kRed : kWire);
    }
    for (int i = 0; i < 3; ++i)
        c.Span(xs[i], xs[i + 1], kGround + 60, "a");
    c.Note("Four probes in a line at equal spacing a");
}

void TowerGround(Canvas& c) {
    c.Tower(200);
    ThreeProbeLine(c, 330);
    c.Lead(115, kGround - 30, 160, kGround + 20, kCopper);
    c.Note("Tower footings, voltage probes and current return");
}

void TouchVoltage(Canvas& c) {
    c.Unit(70);
    c.p.setPen(QPen(kWire, 2));
    c.p.setBrush(QColor(170, 170, 180));
    c.p.drawRect(QRectF(330, kGround - 180, 60, 180));
    c.Person(270, 35);
    c.Probe(270, kYellow, "1Y", 40);
    c.Lead(115, kGround - 40, 270, kGround - 12);
    c.Lead(115, kGround - 55, 330, kGround - 100, kCopper);
    c.Probe(605, kRed, "C", 80);
    c.Lead(115, kGround - 50, 605, kGround - 12, kRed);
    c.Note("Voltage between the grounded structure and the hand's reach");
}

void StepVoltage(Canvas& c) {
    c.Unit(70);
    c.Person(300, 0, 45);
    c.Probe(255, kYellow, "1Y", 40);
    c.Probe(345, kBlue, "2Y", 40);
    c.Lead(115, kGround - 40, 255, kGround - 12);
    c.Lead(115, kGround - 45, 345, kGround - 12);
    c.Span(255, 345, kGround + 60, "1 m");
    c.Probe(605, kRed, "C", 80);
    c.Lead(115, kGround - 50, 605, kGround - 12, kRed);
    c.Note("Voltage between two points one step apart");
}

void TransferVoltage(Canvas& c) {
    c.Grid(60, 200);
    c.Unit(270);
    c.Lead(225, kGround - 30, 130, kGround + 30, kCopper);
    c.p.setPen(QPen(kWire, 3));
    c.p.drawLine(QPointF(200, kGround - 160), QPointF(560, kGround - 160));
    c.p.drawLine(QPointF(560, kGround - 160), QPointF(560, kGround));
    c.Lead(315, kGround - 40, 480, kGround - 160);
    c.Probe(560, kYellow, "remote", 40);
    c.Note("Voltage carried by a conductor out of the grid's area");
}

void Continuity(Canvas& c) {
    c.Unit(320);
    c.Grid(60, 580, 40);
    c.Lead(275, kGround - 40, 110, kGround + 40, kRed);
    c.Lead(365, kGround - 40, 530, kGround + 40, kYellow);
    c.Note("Resistance between two points of the grounding system");
}

void FallOfPotential(Canvas& c) {
    c.Grid(40, 150);
    c.Unit(210);
    c.Lead(165, kGround - 30, 100, kGround + 30, kCopper);
    for (int i = 0; i < 5; ++i) {
        const double x = 280 + 60 * i;
        c.p.setPen(QPen(i == 3 ? kYellow : QColor(200, 170, 60, 110), 4));
        c.p.drawLine(QPointF(x, kGround - 5), QPointF(x, kGround + 40));
    }
    c.Lead(255, kGround - 40, 460, kGround - 5);
    c.Probe(605, kRed, "C", 80);
    c.Lead(255, kGround - 50, 605, kGround - 12, kRed);
    c.Span(150, 605, kGround + 150, "probe moved toward C");
    c.Note("Classical fall-of-potential traverse");
}

void Oscilloscope(Canvas& c) {
    c.Unit(90);
    c.p.setPen(QPen(kWire, 2));
    c.p.setBrush(QColor(20, 40, 30));
    const QRectF screen(200, 80, 400, 200);
    c.p.drawRect(screen);
    QPainterPath wave;
    for (int i = 0; i <= 400; ++i) {
        const double y = 180 - 70 * std::sin(i * 2 * M_PI / 130.0) - 12 * std::sin(i * 2 * M_PI / 26.0);
        if (i == 0)
            wave.moveTo(200 + i, y);
        else
            wave.lineTo(200 + i, y);
    }
    c.p.setPen(QPen(QColor(120, 255, 140), 2));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawPath(wave);
    c.Probe(140, kYellow, "", 40);
    c.Lead(135, kGround - 40, 140, kGround - 12);
    c.Note("Waveforms of the channels as the unit samples them");
}

void LineImpedance(Canvas& c) {
    c.Tower(140, 180);
    c.Tower(500, 180);
    c.p.setPen(QPen(kWire, 2));
    c.p.drawLine(QPointF(80, kGround - 160), QPointF(560, kGround - 160));
    c.Unit(320);
    c.Lead(275, kGround - 40, 180, kGround + 20, kRed);
    c.Lead(365, kGround - 40, 460, kGround + 20, kYellow);
    c.Note("Impedance of the shield wire path between structures");
}

void TestKit(Canvas& c, bool developer) {
    c.Unit(100);
    c.p.setPen(QPen(kWire, 2));
    c.p.setBrush(QColor(60, 60, 70));
    const QRectF kit(260, kGround - 120, 300, 110);
    c.p.drawRoundedRect(kit, 8, 8);
    c.p.setPen(Qt::white);
    c.p.drawText(kit.adjusted(0, 10, 0, -60), kAligned, developer ? "T&C KIT (DEV)" : "T&C KIT");
    const QColor colours[4] = {kYellow, kBlue, kYellow, kRed};
    for (int i = 0; i < 4; ++i) {
        const QPointF jack(300 + 70 * i, kGround - 45);
        c.p.setPen(QPen(kWire, 2));
        c.p.setBrush(colours[i]);
        c.p.drawEllipse(jack, 10, 10);
        c.Lead(145, kGround - 40, jack.x(), jack.y() + 10, colours[i] == kRed ? kRed : kWire);
    }
    c.Note("Known impedances of the kit in place of the ground");
}

struct Picture {
    const char* name;
    const char* title;
    std::function<void(Canvas&)> draw;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    static constexpr char kUsage[] =
        "usage: newcase-pictures FOLDER [--png]\n"
        "  Draws the new-case form's pictures into FOLDER as NewCase_*.jpg (--png: PNG files, for\n"
        "  looking at the drawings).\n";
    std::vector<std::string> files;
    bool png = false;
    if (const int status = toolsupport::ReadFileArguments(argc, argv, "newcase-pictures", kUsage, 1, 1, files,
                                                          {{"--png", &png}});
        status >= 0)
        return status;
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(files[0].c_str());
    QDir().mkpath(folder);
    const std::vector<Picture> pictures = {
        {"GRZ", "Ground Impedance", GroundImpedance},
        {"SOR", "Soil Resistivity", SoilResistivity},
        {"TOZ", "Tower Ground Impedance", TowerGround},
        {"TOV", "Touch Voltage", TouchVoltage},
        {"STV", "Step Voltage", StepVoltage},
        {"TRV", "Transfer Voltage", TransferVoltage},
        {"CON", "Low Impedance / Continuity", Continuity},
        {"FOP", "Fall of Potential", FallOfPotential},
        {"OSC", "Oscilloscope", Oscilloscope},
        {"LNZ", "Line Impedance", LineImpedance},
        {"TCK", "Testing and Calibration Kit", [](Canvas& c) { TestKit(c, false); }},
        {"TCK_DEV", "Testing and Calibration Kit", [](Canvas& c) { TestKit(c, true); }},
    };
    for (const Picture& picture : pictures) {
        Canvas canvas(picture.title);
        picture.draw(canvas);
        const QString path = folder + "/NewCase_" + picture.name + (png ? ".png" : ".jpg");
        if (!canvas.Save(path, png ? "PNG" : "JPG")) {
            std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}

#include "geometry/gpsangletext.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>

#include "common/angleunits.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/messagebox.h"
#include "common/typednumber.h"

namespace {

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

/// The degrees text trimmed and upper-cased with its hemisphere letter (its first character, when
/// that is no digit) blanked out.
struct DegreesText {
    std::string number;
    char letter = 0;
};

DegreesText SplitDegrees(const std::string& text) {
    DegreesText degrees{Trimmed(text), 0};
    for (char& c : degrees.number)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!degrees.number.empty()) {
        degrees.letter = degrees.number.front();
        if (!std::isdigit(static_cast<unsigned char>(degrees.letter)))
            degrees.number.front() = ' ';
    }
    return degrees;
}

/// |degrees| + |minutes| / 60 + |seconds| / 3600, in degrees.
double UnsignedDegrees(const DegreesText& degrees, std::string_view minutes, std::string_view seconds) {
    return std::fabs(common::LeadingDouble(degrees.number)) + std::fabs(common::LeadingDouble(minutes)) / 60 +
           std::fabs(common::LeadingDouble(seconds)) / 3600;
}

double Limit(GpsAxis axis) {
    return axis == GpsAxis::Latitude ? 90.0 : 180.0;
}

/// A sign, then a digit, or a point and a digit.
bool StartsWithNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '.')
        text.remove_prefix(1);
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front()));
}

GpsTextFault ReadDecimalDegrees(GpsAxis axis, const std::string& text, double& angle) {
    angle = 0.0;
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty())
        return GpsTextFault::None;
    const std::optional<double> typed = common::TypedNumber(trimmed);
    if (!StartsWithNumber(trimmed) || !typed)
        return GpsTextFault::Format;
    const double degrees = *typed;
    angle = degrees * kRadiansPerDegree;
    return std::fabs(degrees) > Limit(axis) ? GpsTextFault::Range : GpsTextFault::None;
}

GpsTextFault ReadLetteredDegrees(GpsAxis axis, const std::string& degreesText, std::string_view minutes,
                                 std::string_view seconds, double& angle) {
    angle = 0.0;
    const DegreesText degrees = SplitDegrees(degreesText);
    if (degrees.number.empty())
        return GpsTextFault::None;
    // Every part is a number as typed; minutes and seconds may stay empty.
    const auto number = [](std::string_view part, bool mayBeEmpty) {
        return (mayBeEmpty && Trimmed(part).empty()) || common::TypedNumber(part).has_value();
    };
    if (!number(degrees.number, false) || !number(minutes, true) || !number(seconds, true))
        return GpsTextFault::Format;
    const double value = UnsignedDegrees(degrees, minutes, seconds);
    angle = value * kRadiansPerDegree;
    const char positive = axis == GpsAxis::Latitude ? 'N' : 'E';
    const char negative = axis == GpsAxis::Latitude ? 'S' : 'W';
    if (degrees.letter == negative)
        angle = -angle;
    else if (degrees.letter != positive)
        return GpsTextFault::Format;
    // Compared in degrees, so that exactly 90 and 180 pass whatever the radian product rounds to.
    return value > Limit(axis) ? GpsTextFault::Range : GpsTextFault::None;
}

std::string_view TextAt(std::span<const std::string> texts, std::size_t index) {
    return index < texts.size() ? std::string_view(texts[index]) : std::string_view();
}

int Validated(GpsCoordFormat format, GpsAxis axis, std::initializer_list<std::string> texts, double& angle) {
    const GpsTextFault fault = ReadGpsAngle(format, axis, std::span(texts.begin(), texts.size()), angle);
    if (fault == GpsTextFault::None)
        return 1;
    KyrMessageBox(GpsTextFaultMessage(format, axis, fault));
    return 0;
}

double Lenient(const std::string& degreesText, std::string_view minutes, std::string_view seconds) {
    const DegreesText degrees = SplitDegrees(degreesText);
    if (degrees.number.empty())
        return 0.0;
    const double angle = UnsignedDegrees(degrees, minutes, seconds) * kRadiansPerDegree;
    return degrees.letter == 'W' || degrees.letter == 'S' ? -angle : angle;
}

}  // namespace

GpsCoordFormat GpsCoordFormatFromNumber(int number) {
    switch (number) {
        case 1:
            return GpsCoordFormat::Dms;
        case 2:
            return GpsCoordFormat::Degrees;
        default:
            return GpsCoordFormat::DegMin;
    }
}

int GpsTextCount(GpsCoordFormat format) {
    switch (format) {
        case GpsCoordFormat::DegMin:
            return 2;
        case GpsCoordFormat::Dms:
            return 3;
        case GpsCoordFormat::Degrees:
            return 1;
    }
    return 1;
}

GpsTextFault ReadGpsAngle(GpsCoordFormat format, GpsAxis axis, std::span<const std::string> texts,
                          double& angle) {
    const std::string degrees(TextAt(texts, 0));
    switch (format) {
        case GpsCoordFormat::Degrees:
            return ReadDecimalDegrees(axis, degrees, angle);
        case GpsCoordFormat::DegMin:
            return ReadLetteredDegrees(axis, degrees, TextAt(texts, 1), {}, angle);
        case GpsCoordFormat::Dms:
            return ReadLetteredDegrees(axis, degrees, TextAt(texts, 1), TextAt(texts, 2), angle);
    }
    return GpsTextFault::Format;
}

std::string GpsTextFaultMessage(GpsCoordFormat format, GpsAxis axis, GpsTextFault fault) {
    const bool latitude = axis == GpsAxis::Latitude;
    switch (fault) {
        case GpsTextFault::None:
            return {};
        case GpsTextFault::Format:
            if (format == GpsCoordFormat::Degrees)
                return latitude ? "Invalid Latitude Degrees Format\r\nFormat Example: 33.5 or -28.25"
                                : "Invalid Longitude Degrees Format\r\nFormat Example: -84.5 or 28.25";
            return latitude ? "Invalid Latitude Degrees Format\r\nFormat Example: N33 or S28"
                            : "Invalid Longitude Degrees Format\r\nFormat Example: W33 or E28";
        case GpsTextFault::Range:
            return latitude ? "Invalid Latitude Specification\r\nValid Latitude Range is S90 to N90"
                            : "Invalid Longitude Specification\r\nValid Longitude Range is W180 to E180";
    }
    return {};
}

std::vector<std::string> FormatGpsAngle(GpsCoordFormat format, GpsAxis axis, double angle) {
    const bool latitude = axis == GpsAxis::Latitude;
    std::vector<std::string> texts(static_cast<std::size_t>(GpsTextCount(format)));
    switch (format) {
        case GpsCoordFormat::DegMin:
            (latitude ? FormatLatitudeDegMin : FormatLongitudeDegMin)(angle, texts[0], texts[1]);
            break;
        case GpsCoordFormat::Dms:
            (latitude ? FormatLatitudeDMS : FormatLongitudeDMS)(angle, texts[0], texts[1], texts[2]);
            break;
        case GpsCoordFormat::Degrees:
            texts[0] = common::CFormat("%.8f", angle * kDegreesPerRadian);
            break;
    }
    return texts;
}

int ParseLatitudeDM(const std::string& degrees, const std::string& minutes, double& latitude) {
    return Validated(GpsCoordFormat::DegMin, GpsAxis::Latitude, {degrees, minutes}, latitude);
}

int ParseLongitudeDM(const std::string& degrees, const std::string& minutes, double& longitude) {
    return Validated(GpsCoordFormat::DegMin, GpsAxis::Longitude, {degrees, minutes}, longitude);
}

int ParseLatitudeDMS(const std::string& degrees, const std::string& minutes, const std::string& seconds,
                     double& latitude) {
    return Validated(GpsCoordFormat::Dms, GpsAxis::Latitude, {degrees, minutes, seconds}, latitude);
}

int ParseLongitudeDMS(const std::string& degrees, const std::string& minutes, const std::string& seconds,
                      double& longitude) {
    return Validated(GpsCoordFormat::Dms, GpsAxis::Longitude, {degrees, minutes, seconds}, longitude);
}

double ParseLatLongDM(const std::string& degrees, const std::string& minutes) {
    return Lenient(degrees, minutes, {});
}

double ParseLatLongDMS(const std::string& degrees, const std::string& minutes, const std::string& seconds) {
    return Lenient(degrees, minutes, seconds);
}

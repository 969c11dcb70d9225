#pragma once

#include <span>
#include <string>
#include <vector>

// Latitudes and longitudes as the texts of the GPS forms: degrees and decimal minutes or degrees,
// minutes and seconds behind a hemisphere letter ("N33", "30.5"), or signed decimal degrees. Angles
// are radians, north and east positive.

enum class GpsAxis { Latitude, Longitude };

/// The text formats, numbered as the configuration stores them.
enum class GpsCoordFormat { DegMin = 0, Dms = 1, Degrees = 2 };

/// The format of a stored number; a number outside the known ones gives the default (DegMin).
GpsCoordFormat GpsCoordFormatFromNumber(int number);
/// How many texts hold one angle: 2, 3 or 1.
int GpsTextCount(GpsCoordFormat format);

enum class GpsTextFault { None, Format, Range };

/// Reads and checks one angle from its texts (GpsTextCount of them; missing ones read as empty).
/// An empty degrees text is 0 and accepted. Degrees and minutes formats: the first character of
/// the trimmed degrees text must be the hemisphere letter (N/S or E/W, either case); minutes and
/// seconds count by their absolute values. Decimal degrees: the text must start with a number.
/// Beyond 90 degrees of latitude or 180 of longitude is a Range fault; exactly 90 and 180 pass.
/// On a fault `angle` holds what was read so far (0, or the unsigned value for a bad letter).
GpsTextFault ReadGpsAngle(GpsCoordFormat format, GpsAxis axis, std::span<const std::string> texts,
                          double& angle);
/// The message of a refusal (two lines joined by CR LF); empty for None.
std::string GpsTextFaultMessage(GpsCoordFormat format, GpsAxis axis, GpsTextFault fault);
/// The texts of an angle in the format (FormatLatitudeDegMin and its siblings, or "%.8f" degrees).
std::vector<std::string> FormatGpsAngle(GpsCoordFormat format, GpsAxis axis, double angle);

/// The validating parsers: 1 accepted; 0 refused after the refusal was shown.
int ParseLatitudeDM(const std::string& degrees, const std::string& minutes, double& latitude);
int ParseLongitudeDM(const std::string& degrees, const std::string& minutes, double& longitude);
int ParseLatitudeDMS(const std::string& degrees, const std::string& minutes, const std::string& seconds,
                     double& latitude);
int ParseLongitudeDMS(const std::string& degrees, const std::string& minutes, const std::string& seconds,
                      double& longitude);

/// The lenient readers for either axis: negative for a 'W' or 'S' letter, positive for any other
/// first character; no range check, never refused.
double ParseLatLongDM(const std::string& degrees, const std::string& minutes);
double ParseLatLongDMS(const std::string& degrees, const std::string& minutes, const std::string& seconds);

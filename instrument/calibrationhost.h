#pragma once

#include <string>

/// What a calibration procedure needs of the window that shows it: the operator's instructions, the
/// status line, the detailed report and the Stop request. The calibration windows implement it;
/// every operation may be called from the procedure's worker thread.
class CalibrationHost {
public:
    virtual ~CalibrationHost() = default;

    virtual void SetStatusLine(const std::string& text) = 0;
    virtual void SetInstructions(const std::string& first, const std::string& second,
                                 const std::string& third) = 0;
    virtual void AppendReport(const std::string& text) = 0;
    virtual void ClearReport() = 0;
    /// 1 when the operator asked to stop since the last call (the request is then consumed).
    virtual int CheckInterrupted() = 0;
};

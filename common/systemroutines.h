#pragma once

/// Waits the given number of milliseconds on a monotonic clock.
void BusyWait(int milliseconds);
/// As BusyWait; window messages are the platform's business and keep flowing on the UI thread.
int WaitPumpingMessages(int milliseconds);

/// Asks the system to power the computer off ("systemctl poweroff", started without a shell);
/// shows "Opalakia..." when the request fails.
void PowerOffComputer();
/// True for the superuser and for members of the administrators' groups (sudo, wheel, admin).
bool IsUserAdmin();

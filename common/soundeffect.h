#pragma once

/// Plays one of the program's eight sound effects (0 error, 1 end of an operation, 2 acquisition
/// step, 3 source on, 4 calibration, 5 unit found, 6 unit lost, 7 unexpected reply) through the
/// platform's sound service, asynchronously. Nothing plays while g_SoundEffects is 0 or for an
/// index outside 0 to 7. Any thread.
void PlaySoundEffect(int index);

#pragma once

#include <memory>

namespace platform {

class UserInteraction;
class UiThread;
class Speech;
class Sound;
class Settings;
class Shell;
class Clipboard;
class ImageCodec;
class Printing;
class GlContextFactory;
class SerialPorts;
class UsbLink;
class FileDialogs;
class ColorDialogs;

// The services the program reaches the outside world through. The program installs its real
// backends at start-up, tests install recording ones. Until something is installed each getter
// answers with a quiet stand-in (default buttons, no sound, nothing stored), so that kernels run
// anywhere. Install before starting threads that use the service; the getters are thread-safe.

UserInteraction& GetUserInteraction();
UiThread& GetUiThread();
Speech& GetSpeech();
Sound& GetSound();
Settings& GetSettings();
Shell& GetShell();
Clipboard& GetClipboard();
ImageCodec& GetImageCodec();
Printing& GetPrinting();
GlContextFactory& GetGlContextFactory();
// Instrument links: the stand-ins list no port and no device.
SerialPorts& GetSerialPorts();
UsbLink& GetUsbLink();
// File dialogs: the stand-in answers every request as cancelled.
FileDialogs& GetFileDialogs();
// Colour chooser: the stand-in answers every request as cancelled.
ColorDialogs& GetColorDialogs();

// Each Install takes ownership and keeps the object alive until the program ends, so a reference
// obtained earlier stays valid; passing nullptr restores the stand-in.
void InstallUserInteraction(std::unique_ptr<UserInteraction> service);
void InstallUiThread(std::unique_ptr<UiThread> service);
void InstallSpeech(std::unique_ptr<Speech> service);
void InstallSound(std::unique_ptr<Sound> service);
void InstallSettings(std::unique_ptr<Settings> service);
void InstallShell(std::unique_ptr<Shell> service);
void InstallClipboard(std::unique_ptr<Clipboard> service);
void InstallImageCodec(std::unique_ptr<ImageCodec> service);
void InstallPrinting(std::unique_ptr<Printing> service);
void InstallGlContextFactory(std::unique_ptr<GlContextFactory> service);
void InstallSerialPorts(std::unique_ptr<SerialPorts> service);
void InstallUsbLink(std::unique_ptr<UsbLink> service);
void InstallFileDialogs(std::unique_ptr<FileDialogs> service);
void InstallColorDialogs(std::unique_ptr<ColorDialogs> service);

// The same installers under one overloaded name, for code that installs by the backend's type
// (platform::testing::ScopedService): the backend's service interface picks the overload.
void Install(std::unique_ptr<UserInteraction> service);
void Install(std::unique_ptr<UiThread> service);
void Install(std::unique_ptr<Speech> service);
void Install(std::unique_ptr<Sound> service);
void Install(std::unique_ptr<Settings> service);
void Install(std::unique_ptr<Shell> service);
void Install(std::unique_ptr<Clipboard> service);
void Install(std::unique_ptr<ImageCodec> service);
void Install(std::unique_ptr<Printing> service);
void Install(std::unique_ptr<GlContextFactory> service);
void Install(std::unique_ptr<SerialPorts> service);
void Install(std::unique_ptr<UsbLink> service);
void Install(std::unique_ptr<FileDialogs> service);
void Install(std::unique_ptr<ColorDialogs> service);

}  // namespace platform

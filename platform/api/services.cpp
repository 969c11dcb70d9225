#include "platform/api/services.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/api/clipboard.h"
#include "platform/api/colordialogs.h"
#include "platform/api/filedialogs.h"
#include "platform/api/glcontext.h"
#include "platform/api/image.h"
#include "platform/api/memorysettings.h"
#include "platform/api/printing.h"
#include "platform/api/serialport.h"
#include "platform/api/settings.h"
#include "platform/api/shell.h"
#include "platform/api/sound.h"
#include "platform/api/speech.h"
#include "platform/api/uithread.h"
#include "platform/api/usblink.h"
#include "platform/api/userinteraction.h"

namespace platform {
namespace {

// Quiet stand-ins used until a backend is installed.

class QuietUserInteraction final : public UserInteraction {
public:
    MessageResult ShowMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
                              MessageIcon) override {
        // A string_view need not end in a zero byte, so the lengths go along as precisions; "%.*s"
        // takes them as int, hence the casts.
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
        // A question is answered Yes, so unattended code goes on with the action it asked about;
        // every other button set gives Ok, even one that also offers Cancel.
        switch (buttons) {
            case MessageButtons::YesNo:
            case MessageButtons::YesNoCancel:
                return MessageResult::Yes;
            default:
                return MessageResult::Ok;
        }
    }
    void SetStatus(StatusTarget, std::string_view) override {}
    void SetIndicator(Indicator, int) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void Beep() override {}
};

// Treats whichever thread calls as the user-interface thread. The mutex keeps functions handed in
// by different threads from overlapping, which a real single thread would ensure by itself.
class InlineUiThread final : public UiThread {
public:
    void Run(std::function<void()> fn) override {
        std::lock_guard lock(m_mutex);
        fn();
    }
    // Nothing is queued: fn has finished when Post returns, and it runs while the caller still
    // holds whatever locks it had.
    void Post(std::function<void()> fn) override { Run(std::move(fn)); }
    bool IsUiThread() const override { return true; }
    // Does not take m_mutex itself, so another thread can run the work that makes `done` true
    // meanwhile. Called from inside a function passed to Run, the mutex is already held and such
    // work has to wait.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) override {
        return PollUntil(done, timeout);
    }

private:
    // Recursive because a function being run may call Run or Post again on the same thread; a
    // plain mutex must not be locked twice by its owner.
    std::recursive_mutex m_mutex;
};

class SilentSpeech final : public Speech {
public:
    std::vector<std::string> Voices() override { return {}; }
    bool SelectVoice(int) override { return false; }
    void SetRate(int) override {}
    void SpeakAsync(std::string_view) override {}
    bool SpeakSync(std::string_view) override { return false; }
    void SetVolume(int) override {}
    std::vector<short> Synthesize(std::string_view) override { return {}; }
    // Non-zero although Synthesize gives no samples, so a length worked out as samples / rate is 0
    // / 22050 = 0 rather than a division by zero.
    int SampleRate() const override { return 22050; }
};

class SilentSound final : public Sound {
public:
    void PlayEffect(int) override {}
};

class NoShell final : public Shell {
public:
    bool OpenDocumentAtPage(const std::string&, int) override { return false; }
    bool OpenLink(const std::string&) override { return false; }
};

// Each kind of content has its own place and setting one clears none of the others: after SetText
// and then SetImage, both Text and GetImage still answer.
class MemoryClipboard final : public Clipboard {
public:
    void SetText(const std::string& text) override {
        std::lock_guard lock(m_mutex);
        m_text = text;
    }
    std::optional<std::string> Text() override {
        std::lock_guard lock(m_mutex);
        return m_text;
    }
    void SetImage(const Image& image) override {
        std::lock_guard lock(m_mutex);
        m_image = image;
    }
    std::optional<Image> GetImage() override {
        std::lock_guard lock(m_mutex);
        return m_image;
    }
    void SetVectorPicture(const std::string& svg) override {
        std::lock_guard lock(m_mutex);
        m_svg = svg;
    }
    void SetData(const std::string& format, const std::vector<std::uint8_t>& data) override {
        std::lock_guard lock(m_mutex);
        m_data[format] = data;
    }
    std::optional<std::vector<std::uint8_t>> Data(const std::string& format) override {
        std::lock_guard lock(m_mutex);
        auto it = m_data.find(format);
        // A format never set gives nullopt, while one set with no bytes gives an empty vector.
        if (it == m_data.end())
            return std::nullopt;
        return it->second;
    }

private:
    std::mutex m_mutex;
    std::optional<std::string> m_text;
    std::optional<Image> m_image;
    std::optional<std::string> m_svg;
    std::map<std::string, std::vector<std::uint8_t>> m_data;
};

// ReadSize is inherited; it goes through Load and therefore answers nullopt too.
class NoImageCodec final : public ImageCodec {
public:
    std::optional<Image> Load(const std::string&) override { return std::nullopt; }
    bool Save(const Image&, const std::string&) override { return false; }
};

class NoPrinting final : public Printing {
public:
    // The painter is not called here, nor in Print or Preview, so anything a caller does inside it
    // does not happen.
    bool PrintToPdf(const std::string&, const std::string&, const PageSetup&, const PagePainter&) override {
        return false;
    }
    bool EditPageSetup(PageSetup&) override { return false; }
    bool Print(const std::string&, const PageSetup&, const PagePainter&) override { return false; }
    bool Preview(const std::string&, const PageSetup&, const PagePainter&) override { return false; }
};

class NoGlContextFactory final : public GlContextFactory {
public:
    // Callers have to test for null before using the context.
    std::unique_ptr<GlContext> CreateOffscreen(int, int) override { return nullptr; }
};

class NoSerialPorts final : public SerialPorts {
public:
    std::vector<std::string> List() override { return {}; }
    std::unique_ptr<SerialPort> Open(const std::string&) override { return nullptr; }
};

class NoUsbLink final : public UsbLink {
public:
    // Spelled out because `return {}` would make an empty optional; this is a present list with no
    // devices in it.
    std::optional<std::vector<UsbDeviceInfo>> ListDevices() override { return std::vector<UsbDeviceInfo>{}; }
    std::unique_ptr<UsbDevice> Open(int) override { return nullptr; }
};

class NoFileDialogs final : public FileDialogs {
public:
    std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
};

class NoColorDialogs final : public ColorDialogs {
public:
    std::optional<Color> ChooseColor(Color, const std::string&) override { return std::nullopt; }
};

// One slot per service: the stand-in, the installed objects (kept alive to the end) and the
// current pointer.
template <class Service, class StandIn>
class Slot {
public:
    // The acquire load pairs with the release store in Install, so a thread that sees the new
    // pointer also sees the fully built object behind it.
    Service& Get() {
        Service* current = m_current.load(std::memory_order_acquire);
        return current ? *current : m_standIn;
    }
    void Install(std::unique_ptr<Service> service) {
        std::lock_guard lock(m_mutex);
        // Taken before the move, which leaves `service` null.
        Service* raw = service.get();
        if (service)
            m_kept.push_back(std::move(service));
        // Stored last: should push_back throw, the earlier service stays current.
        m_current.store(raw, std::memory_order_release);
    }

private:
    StandIn m_standIn;
    std::mutex m_mutex;
    // Guarded by m_mutex; it only grows, by one entry for each non-null install.
    std::vector<std::unique_ptr<Service>> m_kept;
    std::atomic<Service*> m_current{nullptr};
};

// The function-local static is initialised once even when threads race to the first call, and it
// works for callers that run during static initialisation. The slot and its services go at static
// destruction, so code running later than that must not use them.
#define WINKYR_SERVICE(Name, Service, StandIn) \
    Slot<Service, StandIn>& Name##Slot() {     \
        static Slot<Service, StandIn> slot;    \
        return slot;                           \
    }

WINKYR_SERVICE(UserInteraction, UserInteraction, QuietUserInteraction)
WINKYR_SERVICE(UiThread, UiThread, InlineUiThread)
WINKYR_SERVICE(Speech, Speech, SilentSpeech)
WINKYR_SERVICE(Sound, Sound, SilentSound)
WINKYR_SERVICE(Settings, Settings, MemorySettings)
WINKYR_SERVICE(Shell, Shell, NoShell)
WINKYR_SERVICE(Clipboard, Clipboard, MemoryClipboard)
WINKYR_SERVICE(ImageCodec, ImageCodec, NoImageCodec)
WINKYR_SERVICE(Printing, Printing, NoPrinting)
WINKYR_SERVICE(GlContextFactory, GlContextFactory, NoGlContextFactory)
WINKYR_SERVICE(SerialPorts, SerialPorts, NoSerialPorts)
WINKYR_SERVICE(UsbLink, UsbLink, NoUsbLink)
WINKYR_SERVICE(FileDialogs, FileDialogs, NoFileDialogs)
WINKYR_SERVICE(ColorDialogs, ColorDialogs, NoColorDialogs)
#undef WINKYR_SERVICE

}  // namespace

UserInteraction& GetUserInteraction() {
    return UserInteractionSlot().Get();
}
UiThread& GetUiThread() {
    return UiThreadSlot().Get();
}
Speech& GetSpeech() {
    return SpeechSlot().Get();
}
Sound& GetSound() {
    return SoundSlot().Get();
}
// Fetch the service again after an install: a reference kept from before goes on reading and
// writing the earlier profile.
Settings& GetSettings() {
    return SettingsSlot().Get();
}
Shell& GetShell() {
    return ShellSlot().Get();
}
Clipboard& GetClipboard() {
    return ClipboardSlot().Get();
}
ImageCodec& GetImageCodec() {
    return ImageCodecSlot().Get();
}
Printing& GetPrinting() {
    return PrintingSlot().Get();
}
GlContextFactory& GetGlContextFactory() {
    return GlContextFactorySlot().Get();
}
SerialPorts& GetSerialPorts() {
    return SerialPortsSlot().Get();
}
UsbLink& GetUsbLink() {
    return UsbLinkSlot().Get();
}
FileDialogs& GetFileDialogs() {
    return FileDialogsSlot().Get();
}
ColorDialogs& GetColorDialogs() {
    return ColorDialogsSlot().Get();
}

void InstallUserInteraction(std::unique_ptr<UserInteraction> s) {
    UserInteractionSlot().Install(std::move(s));
}
void InstallUiThread(std::unique_ptr<UiThread> s) {
    UiThreadSlot().Install(std::move(s));
}
void InstallSpeech(std::unique_ptr<Speech> s) {
    SpeechSlot().Install(std::move(s));
}
void InstallSound(std::unique_ptr<Sound> s) {
    SoundSlot().Install(std::move(s));
}
void InstallSettings(std::unique_ptr<Settings> s) {
    SettingsSlot().Install(std::move(s));
}
void InstallShell(std::unique_ptr<Shell> s) {
    ShellSlot().Install(std::move(s));
}
void InstallClipboard(std::unique_ptr<Clipboard> s) {
    ClipboardSlot().Install(std::move(s));
}
void InstallImageCodec(std::unique_ptr<ImageCodec> s) {
    ImageCodecSlot().Install(std::move(s));
}
void InstallPrinting(std::unique_ptr<Printing> s) {
    PrintingSlot().Install(std::move(s));
}
void InstallGlContextFactory(std::unique_ptr<GlContextFactory> s) {
    GlContextFactorySlot().Install(std::move(s));
}
void InstallSerialPorts(std::unique_ptr<SerialPorts> s) {
    SerialPortsSlot().Install(std::move(s));
}
void InstallUsbLink(std::unique_ptr<UsbLink> s) {
    UsbLinkSlot().Install(std::move(s));
}
void InstallFileDialogs(std::unique_ptr<FileDialogs> s) {
    FileDialogsSlot().Install(std::move(s));
}
void InstallColorDialogs(std::unique_ptr<ColorDialogs> s) {
    ColorDialogsSlot().Install(std::move(s));
}

void Install(std::unique_ptr<UserInteraction> s) {
    UserInteractionSlot().Install(std::move(s));
}
void Install(std::unique_ptr<UiThread> s) {
    UiThreadSlot().Install(std::move(s));
}
void Install(std::unique_ptr<Speech> s) {
    SpeechSlot().Install(std::move(s));
}
void Install(std::unique_ptr<Sound> s) {
    SoundSlot().Install(std::move(s));
}
// Nothing is carried over from the previous profile; recent files and placements stay in the
// object that received them.
void Install(std::unique_ptr<Settings> s) {
    SettingsSlot().Install(std::move(s));
}
void Install(std::unique_ptr<Shell> s) {
    ShellSlot().Install(std::move(s));
}
void Install(std::unique_ptr<Clipboard> s) {
    ClipboardSlot().Install(std::move(s));
}
void Install(std::unique_ptr<ImageCodec> s) {
    ImageCodecSlot().Install(std::move(s));
}
void Install(std::unique_ptr<Printing> s) {
    PrintingSlot().Install(std::move(s));
}
void Install(std::unique_ptr<GlContextFactory> s) {
    GlContextFactorySlot().Install(std::move(s));
}
void Install(std::unique_ptr<SerialPorts> s) {
    SerialPortsSlot().Install(std::move(s));
}
void Install(std::unique_ptr<UsbLink> s) {
    UsbLinkSlot().Install(std::move(s));
}
void Install(std::unique_ptr<FileDialogs> s) {
    FileDialogsSlot().Install(std::move(s));
}
// With a null pointer of this type, ChooseColor answers nullopt again through NoColorDialogs.
void Install(std::unique_ptr<ColorDialogs> s) {
    ColorDialogsSlot().Install(std::move(s));
}

}  // namespace platform

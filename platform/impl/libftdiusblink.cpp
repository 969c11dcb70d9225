/*
 * Lists and opens FTDI converters through libftdi, with libusb for descriptors and port resets.
 * ListDevices and Open each make their own context and enumerate afresh, so the index given to
 * Open is a position in a new enumeration and fits an earlier list only while the devices and
 * their order stay the same. A successful Open hands its context to an FtdiDevice, which serves
 * all later calls on that converter and closes it when destroyed.
 */
#include "platform/impl/libftdiusblink.h"

#include <ftdi.h>
#include <libusb.h>

#include <chrono>
#include <thread>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

struct ContextDeleter {
    void operator()(ftdi_context* ctx) const { ftdi_free(ctx); }
};
using Context = std::unique_ptr<ftdi_context, ContextDeleter>;

// Owns the head and frees the whole chain, so a plain node pointer is good only while its
// DeviceList lives.
struct ListDeleter {
    void operator()(ftdi_device_list* list) const { ftdi_list_free(&list); }
};
using DeviceList = std::unique_ptr<ftdi_device_list, ListDeleter>;

// Zero ids ask libftdi for its default vendor and product ids. A null result alone is ambiguous:
// `count` is negative after a failure and 0 when nothing is attached.
DeviceList FindAll(ftdi_context* ctx, int& count) {
    ftdi_device_list* list = nullptr;
    count = ftdi_usb_find_all(ctx, &list, 0, 0);
    if (count < 0) {
        if (list)
            ftdi_list_free(&list);
        return nullptr;
    }
    return DeviceList(list);
}

// An open converter. It owns the context, whose device must already be open when it is passed in.
class FtdiDevice final : public UsbDevice {
public:
    explicit FtdiDevice(Context ctx) : m_ctx(std::move(ctx)) {}
    // Closing comes first; the context itself is freed afterwards, when the member is destroyed.
    ~FtdiDevice() override { ftdi_usb_close(m_ctx.get()); }

    bool SetBaudRate(int baud) override { return ftdi_set_baudrate(m_ctx.get(), baud) == 0; }
    bool SetDataCharacteristics(int dataBits, int stopBits, UsbParity parity) override {
        // Values other than 7 data bits or 2 stop bits fall back to 8 and 1 without an error.
        const ftdi_bits_type bits = dataBits == 7 ? BITS_7 : BITS_8;
        const ftdi_stopbits_type stop = stopBits == 2 ? STOP_BIT_2 : STOP_BIT_1;
        ftdi_parity_type p = NONE;
        switch (parity) {
            case UsbParity::Odd:
                p = ODD;
                break;
            case UsbParity::Even:
                p = EVEN;
                break;
            case UsbParity::Mark:
                p = MARK;
                break;
            case UsbParity::Space:
                p = SPACE;
                break;
            case UsbParity::None:
                break;
        }
        return ftdi_set_line_property(m_ctx.get(), bits, stop, p) == 0;
    }
    bool SetFlowControl(UsbFlowControl flow, std::uint8_t xon, std::uint8_t xoff) override {
        // The XON and XOFF characters matter to the software handshake alone; None leaves the
        // switch and turns flow control off.
        switch (flow) {
            case UsbFlowControl::RtsCts:
                return ftdi_setflowctrl(m_ctx.get(), SIO_RTS_CTS_HS) == 0;
            case UsbFlowControl::DtrDsr:
                return ftdi_setflowctrl(m_ctx.get(), SIO_DTR_DSR_HS) == 0;
            case UsbFlowControl::XonXoff:
                return ftdi_setflowctrl_xonxoff(m_ctx.get(), xon, xoff) == 0;
            case UsbFlowControl::None:
                break;
        }
        return ftdi_setflowctrl(m_ctx.get(), SIO_DISABLE_FLOW_CTRL) == 0;
    }
    // The read time-out is kept here for the loop in Read, while the write time-out goes to
    // libusb. There 0 would mean waiting without limit, so zero and negative values become 1 ms.
    bool SetTimeouts(int readMs, int writeMs) override {
        m_readTimeout = std::chrono::milliseconds(readMs);
        m_ctx->usb_write_timeout = writeMs > 0 ? writeMs : 1;
        return true;
    }
    bool SetUsbParameters(unsigned in, unsigned out) override {
        return ftdi_read_data_set_chunksize(m_ctx.get(), in) == 0 &&
               ftdi_write_data_set_chunksize(m_ctx.get(), out) == 0;
    }
    bool Purge(unsigned mask) override {
        bool ok = true;
        // The flush stands left of `&& ok` so that the transmit side is still flushed after the
        // receive side has failed.
        if (mask & kUsbPurgeRx)
            ok = ftdi_tciflush(m_ctx.get()) == 0 && ok;
        if (mask & kUsbPurgeTx)
            ok = ftdi_tcoflush(m_ctx.get()) == 0 && ok;
        return ok;
    }
    bool ResetPort() override { return ftdi_usb_reset(m_ctx.get()) == 0; }
    bool CyclePort() override {
        if (!m_ctx->usb_dev)
            return false;
        const int r = libusb_reset_device(m_ctx->usb_dev);
        // Not found is libusb's answer when the device has to be enumerated again, which counts as
        // a completed cycle. The handle is then stale, and the device must be opened anew.
        return r == 0 || r == LIBUSB_ERROR_NOT_FOUND;
    }
    // libftdi returns what one transfer brings; the driver being replaced waits for the full count
    // or the time-out, so do the same.
    int Read(std::span<std::byte> buffer) override {
        // One deadline covers the whole call, but it is looked at only when a transfer brings
        // nothing, so steadily arriving data can run past it. Asked for 10 bytes with 4 arriving,
        // the call returns 4 once the time is up; a failure returns -1 even after some bytes have
        // come.
        const auto end = Clock::now() + m_readTimeout;
        std::size_t got = 0;
        while (got < buffer.size()) {
            const int n = ftdi_read_data(m_ctx.get(), reinterpret_cast<unsigned char*>(buffer.data() + got),
                                         static_cast<int>(buffer.size() - got));
            if (n < 0)
                return -1;
            got += static_cast<std::size_t>(n);
            if (n == 0) {
                if (Clock::now() >= end)
                    break;
                // Keeps the wait from spinning on empty transfers.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return static_cast<int>(got);
    }
    int Write(std::span<const std::byte> data) override {
        const int n = ftdi_write_data(m_ctx.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                      static_cast<int>(data.size()));
        return n < 0 ? -1 : n;
    }

private:
    Context m_ctx;
    // In force until SetTimeouts is called.
    std::chrono::milliseconds m_readTimeout{2000};
};

}  // namespace

std::optional<std::vector<UsbDeviceInfo>> LibFtdiUsbLink::ListDevices() {
    Context ctx(ftdi_new());
    if (!ctx)
        return std::nullopt;
    int count = 0;
    // Declared after the context so that it is destroyed before it: the list's devices belong to
    // the context's libusb session.
    DeviceList list = FindAll(ctx.get(), count);
    if (!list && count < 0)
        return std::nullopt;
    std::vector<UsbDeviceInfo> infos;
    for (ftdi_device_list* node = list.get(); node; node = node->next) {
        UsbDeviceInfo info;
        libusb_device_descriptor desc{};
        if (libusb_get_device_descriptor(node->dev, &desc) == 0) {
            // Vendor in the high half, product in the low: 0x0403 and 0x6001 make 0x04036001. The
            // id stays at its default when the descriptor cannot be read.
            info.id = (static_cast<std::uint32_t>(desc.idVendor) << 16) | desc.idProduct;
        }
        // Bus 2, port 3 gives 0x203.
        info.locationId = (static_cast<std::uint32_t>(libusb_get_bus_number(node->dev)) << 8) |
                          libusb_get_port_number(node->dev);
        char manufacturer[64] = {};
        char description[64] = {};
        char serial[16] = {};
        // A device whose strings cannot be read is still listed, without texts; leaving it out
        // would shift the positions that Open counts by.
        if (ftdi_usb_get_strings(ctx.get(), node->dev, manufacturer, sizeof manufacturer, description,
                                 sizeof description, serial, sizeof serial) == 0) {
            info.description = description;
            info.serialNumber = serial;
        }
        infos.push_back(std::move(info));
    }
    return infos;
}

std::unique_ptr<UsbDevice> LibFtdiUsbLink::Open(int index) {
    if (index < 0)
        return nullptr;
    Context ctx(ftdi_new());
    if (!ctx)
        return nullptr;
    int count = 0;
    DeviceList list = FindAll(ctx.get(), count);
    ftdi_device_list* node = list.get();
    for (int i = 0; node && i < index; ++i)
        node = node->next;
    // The walk ends on null when the index is past the last device.
    if (!node || ftdi_usb_open_dev(ctx.get(), node->dev) != 0)
        return nullptr;
    return std::make_unique<FtdiDevice>(std::move(ctx));
}

}  // namespace platform

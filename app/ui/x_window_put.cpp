/*
 * Sends parts of a QImage straight to an X window with PutImage requests, past Qt's own painting.
 * put() checks the image and has prepare() look the window up; prepare() remembers the last
 * window, its graphics context and whether it can be used, and release() drops all of that when
 * the window changes or the object ends. A false from put() comes before any pixel is sent, so the
 * caller can still paint the whole region another way.
 */
#include "app/ui/x_window_put.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zentavo {
namespace {

constexpr std::uint8_t kDepth = 24;

// Null when there is no application object or Qt does not run on X.
xcb_connection_t* xConnection() {
    auto* x11 =
        qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// xcb allocates replies with malloc, so they are released with free; a null reply is left alone.
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// Whether the X server takes a pixel of |visual| as the 32-bit word 0xXXRRGGBB in memory.
bool takesQtPixels(xcb_connection_t* connection, xcb_visualid_t visual) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Both sides must be little-endian: the pixel 0x00102030 then lies in memory as 30 20 10 00
    // for Qt and for the server alike.
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        return false;
    }
    bool thirtyTwoBits = false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem != 0;
         xcb_format_next(&format)) {
        if (format.data->depth == kDepth) {
            // A server may pack this depth differently. With 32 bits a pixel and 32-bit padding, a
            // row of 3 pixels is exactly 12 bytes, so rows can follow each other without gaps.
            thirtyTwoBits = format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
        }
    }
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem != 0; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem != 0;
             xcb_depth_next(&depth)) {
            for (auto type = xcb_depth_visuals_iterator(depth.data); type.rem != 0;
                 xcb_visualtype_next(&type)) {
                // A visual's id is unique on the server, so the first match decides; an unknown id
                // ends in false.
                if (type.data->visual_id == visual) {
                    return thirtyTwoBits && depth.data->depth == kDepth &&
                           type.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                           type.data->red_mask == 0xFF0000U && type.data->green_mask == 0xFF00U &&
                           type.data->blue_mask == 0xFFU;
                }
            }
        }
    }
    return false;
}

}  // namespace

XWindowPut::~XWindowPut() { release(); }

void XWindowPut::release() {
    // The connection outlives no application object.
    if (context_ != 0 && xConnection() == connection_) {
        xcb_free_gc(connection_, context_);
    }
    connection_ = nullptr;
    context_ = 0;
    window_ = 0;
    usable_ = false;
}

// Looked up once a window: its depth and visual, and a graphics context for it.
bool XWindowPut::prepare(std::uint32_t window) {
    // A refusal is remembered as well: window_ is set before the checks, so an unsuitable window
    // is not queried again at each put().
    if (window == window_) {
        return usable_;
    }
    release();
    window_ = window;
    xcb_connection_t* connection = xConnection();
    if (connection == nullptr) {
        return false;
    }
    connection_ = connection;
    // Both queries wait for the server's answer. A null reply, as for a window that no longer
    // exists, makes the window unusable.
    const ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                        nullptr),
        &std::free);
    const ReplyPointer<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
        &std::free);
    if (!attributes || !geometry || geometry->depth != kDepth ||
        !takesQtPixels(connection, attributes->visual)) {
        return false;
    }
    context_ = xcb_generate_id(connection);
    // A value mask of 0 keeps the default settings, which copy pixels plainly.
    xcb_create_gc(connection, context_, window, 0, nullptr);
    usable_ = true;
    return true;
}

bool XWindowPut::put(const QWidget& window, const QImage& pixels, const QRegion& region) {
    const bool qtPixels = pixels.format() == QImage::Format_RGB32 ||
                          pixels.format() == QImage::Format_ARGB32_Premultiplied;
    // At a ratio of 1, image, widget and X coordinates agree, so one rectangle serves for all
    // three. prepare() comes last because it may have to wait for the server.
    if (!qtPixels || pixels.devicePixelRatio() != 1 || window.devicePixelRatioF() != 1 ||
        !prepare(static_cast<std::uint32_t>(window.winId()))) {
        return false;
    }
    xcb_connection_t* connection = connection_;
    // xcb gives the limit in units of four bytes: 65535 units are 262140 bytes. An area of 256 by
    // 256 needs 262144 for its pixels alone and is refused.
    const std::uint64_t largestRequest =
        std::uint64_t{4} * xcb_get_maximum_request_length(connection);
    const QRect bounds = pixels.rect();
    // The whole region is checked before anything is sent, so one area that is too large or
    // outside the image refuses them all. An empty region passes and sends nothing.
    for (const QRect& shown : region) {
        const QRect area = shown.intersected(bounds);
        const auto bytes = static_cast<std::uint64_t>(area.width()) * area.height() * 4;
        if (area.isEmpty() || bytes + 24 > largestRequest) {
            return false;
        }
    }
    for (const QRect& shown : region) {
        const QRect area = shown.intersected(bounds);
        const auto width = static_cast<std::size_t>(area.width());
        rows_.resize(width * static_cast<std::size_t>(area.height()));
        for (int y = 0; y < area.height(); ++y) {
            std::memcpy(rows_.data() + width * static_cast<std::size_t>(y),
                        pixels.constScanLine(area.y() + y) + std::ptrdiff_t{4} * area.x(),
                        width * 4);
        }
        // xcb has copied or sent the bytes when this returns, so rows_ can be refilled for the
        // next area.
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, context_,
                      static_cast<std::uint16_t>(area.width()),
                      static_cast<std::uint16_t>(area.height()),
                      static_cast<std::int16_t>(area.x()), static_cast<std::int16_t>(area.y()), 0,
                      kDepth, static_cast<std::uint32_t>(rows_.size() * 4),
                      reinterpret_cast<const std::uint8_t*>(rows_.data()));
    }
    // Without the flush, requests could stay in xcb's buffer. No reply is awaited, so true means
    // sent, not drawn.
    xcb_flush(connection);
    return true;
}

}  // namespace zentavo

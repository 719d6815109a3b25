/*
 * Wraps a COM IStream in a GObject input stream, so that GIO can pull bytes from it.
 * NewComInputStream hands over the reference, ReadFromStream forwards each read, and Finalize
 * gives the reference back.
 */
#include "engine/webkitgtk/ComInputStream.hpp"

#include <algorithm>
#include <climits>

namespace {

struct VtlComInputStream {
    GInputStream parent;
    IStream* stream;
};

struct VtlComInputStreamClass {
    GInputStreamClass parent;
};

G_DEFINE_TYPE(VtlComInputStream, vtl_com_input_stream, G_TYPE_INPUT_STREAM)

VtlComInputStream* Self(gpointer object) {
    return reinterpret_cast<VtlComInputStream*>(object);
}

gssize ReadFromStream(GInputStream* object, void* buffer, gsize count, GCancellable*,
                      GError** error) {
    ULONG read = 0;
    // ULONG can be narrower than gsize, so an uncapped count could be cut to a wrong value. A
    // short read is allowed, and 0 tells GIO the content has ended.
    const auto want = static_cast<ULONG>(std::min<gsize>(count, INT_MAX));
    if (FAILED(Self(object)->stream->Read(buffer, want, &read))) {
        g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED,
                            "The response's content cannot be read");
        return -1;
    }
    return static_cast<gssize>(read);
}

void Finalize(GObject* object) {
    if (IStream* stream = std::exchange(Self(object)->stream, nullptr)) {
        stream->Release();
    }
    G_OBJECT_CLASS(vtl_com_input_stream_parent_class)->finalize(object);
}

void vtl_com_input_stream_class_init(VtlComInputStreamClass* type) {
    G_OBJECT_CLASS(type)->finalize = Finalize;
    G_INPUT_STREAM_CLASS(type)->read_fn = ReadFromStream;
}

void vtl_com_input_stream_init(VtlComInputStream* self) {
    self->stream = nullptr;
}

} // namespace

namespace Vantrel::Engine::WebKitGtk {

GInputStream* NewComInputStream(ComPtr<IStream> stream) {
    auto* self = Self(g_object_new(vtl_com_input_stream_get_type(), nullptr));
    // Detach passes the reference on without releasing it; Finalize does the matching Release.
    self->stream = stream.Detach();
    return G_INPUT_STREAM(self);
}

} // namespace Vantrel::Engine::WebKitGtk

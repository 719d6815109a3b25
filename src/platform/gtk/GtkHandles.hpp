#pragma once

// The owners of what GLib, GObject and the kernel hand over on Linux: object
// references, GLib memory, errors, main-loop sources, digests and file
// descriptors.

#include "platform/UniqueHandle.hpp"

#include <dlfcn.h>
#include <gio/gio.h>
#include <glib-object.h>
#include <unistd.h>

namespace Vantrel::Platform::Gtk {

namespace Detail {
inline void UnreferenceObject(gpointer object) {
    g_object_unref(object);
}
inline void FreeMemory(gpointer memory) {
    g_free(memory);
}
inline void FreeStringVector(gchar** strings) {
    g_strfreev(strings);
}
inline void UnreferenceBytes(GBytes* bytes) {
    g_bytes_unref(bytes);
}
inline void UnreferenceVariant(GVariant* variant) {
    g_variant_unref(variant);
}
inline void UnreferenceNodeInfo(GDBusNodeInfo* info) {
    g_dbus_node_info_unref(info);
}
inline void UnreferenceMainLoop(GMainLoop* loop) {
    g_main_loop_unref(loop);
}
inline void UnreferenceMainContext(GMainContext* context) {
    g_main_context_unref(context);
}
inline void DestroySource(GSource* source) {
    g_source_destroy(source);
    g_source_unref(source);
}
inline void FreeError(GError* error) {
    g_error_free(error);
}
inline void UnreferenceHmac(GHmac* hmac) {
    g_hmac_unref(hmac);
}
inline void CloseDescriptor(int descriptor) {
    close(descriptor);
}
inline void CloseLibrary(void* library) {
    dlclose(library);
}
} // namespace Detail

// Holds one reference on a GObject. Adopts the reference it is given (what a
// *_new function returns, or a floating widget after g_object_ref_sink).
template <typename Type> using GObjectPtr = UniqueHandle<Type*, Detail::UnreferenceObject>;

// Takes a new reference on an object somebody else owns.
template <typename Type> GObjectPtr<Type> ShareObject(Type* object) {
    if (object != nullptr) {
        g_object_ref(object);
    }
    return GObjectPtr<Type>(object);
}

// Text GLib allocated for the caller (g_strdup, g_build_filename, ...).
using GlibString = UniqueHandle<gchar*, Detail::FreeMemory>;
// A null-terminated array of such texts (g_shell_parse_argv, g_strsplit, ...).
using GlibStringVector = UniqueHandle<gchar**, Detail::FreeStringVector>;
using GlibBytes = UniqueHandle<GBytes*, Detail::UnreferenceBytes>;
// A GVariant reference; a floating one is taken with g_variant_ref_sink.
using VariantPtr = UniqueHandle<GVariant*, Detail::UnreferenceVariant>;
using DBusNodeInfoPtr = UniqueHandle<GDBusNodeInfo*, Detail::UnreferenceNodeInfo>;
using MainLoopPtr = UniqueHandle<GMainLoop*, Detail::UnreferenceMainLoop>;
using MainContextPtr = UniqueHandle<GMainContext*, Detail::UnreferenceMainContext>;
using GErrorPtr = UniqueHandle<GError*, Detail::FreeError>;
using HmacPtr = UniqueHandle<GHmac*, Detail::UnreferenceHmac>;
// A source attached to a main context: released, it is also taken off the
// context, so its callback can no longer run.
using SourcePtr = UniqueHandle<GSource*, Detail::DestroySource>;
using FileDescriptor = UniqueHandle<int, Detail::CloseDescriptor, -1>;
// Closes the descriptor now; false, with errno set, when the close failed.
// Some file systems report a full disk only when the file is closed, so a
// writer asks before it calls the file written.
inline bool CheckedClose(FileDescriptor& descriptor) {
    return close(descriptor.release()) == 0;
}
// A library of dlopen.
using LibraryHandle = UniqueHandle<void*, Detail::CloseLibrary>;

} // namespace Vantrel::Platform::Gtk

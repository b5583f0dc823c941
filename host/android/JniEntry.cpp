// The library's JNI entry points: JNI_OnLoad installs the JNI host bridge, and the engine's
// renderer on the Java side calls nativeSurfaceCreated whenever it has a new surface.
#include <jni.h>

#include "JniHostBridge.h"
#include "app/Startup.h"

namespace {
JniHostBridge* g_bridge = nullptr;  // lives as long as the process
}

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    if (!g_bridge) {
        g_bridge = new JniHostBridge(vm);
    } else {
        g_bridge->setVM(vm);
    }
    HostBridge::install(g_bridge);
    return JNI_VERSION_1_4;  // 0x00010004
}

// org.ridgeline.engine.EngineRenderer.nativeSurfaceCreated(int widthPx, int heightPx)
extern "C" JNIEXPORT void JNICALL Java_org_ridgeline_engine_EngineRenderer_nativeSurfaceCreated(
    JNIEnv* /*env*/, jclass /*cls*/, jint widthPx, jint heightPx) {
    rlSurfaceCreated(static_cast<int>(widthPx), static_cast<int>(heightPx));
}

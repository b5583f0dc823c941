// JniHostBridge: the game's host questions as JNI static calls (see the header for the table).
#include "JniHostBridge.h"

#include <cstdio>

#include "base/Log.h"
#include "state/GameState.h"

namespace {

// A Java exception must not stay pending across further JNI calls; a missing class or method
// throws one too, and that only means "not there".
bool clearException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    // A null what clears the exception silently, as the lookups do when absence is an expected
    // answer; a name is passed where a thrown exception deserves a log line.
    if (what) rl::log("host: %s threw, answering without it", what);
    return true;
}

// One static method of a class, found on construction; the class reference goes with it.
class StaticMethod {
public:
    StaticMethod(JNIEnv* env, const char* classPath, const char* name, const char* signature) : env_(env) {
        // Each early way out leaves method_ null, so one bool test by the caller covers a null
        // environment, a missing class and a missing method alike.
        if (!env_ || !classPath) return;
        class_ = env_->FindClass(classPath);
        if (!class_) {
            clearException(env_, nullptr);
            return;
        }
        method_ = env_->GetStaticMethodID(class_, name, signature);
        if (!method_) clearException(env_, nullptr);
    }
    ~StaticMethod() {
        // A thread attached from native code does not return to Java after each call, so nothing
        // would free its local references in between; deleting the class here keeps them from
        // piling up.
        if (class_) env_->DeleteLocalRef(class_);
    }
    // A copy would delete the same local reference a second time.
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;

    explicit operator bool() const { return method_ != nullptr; }
    JNIEnv* env() const { return env_; }
    jclass cls() const { return class_; }
    jmethodID id() const { return method_; }

private:
    JNIEnv* env_ = nullptr;
    jclass class_ = nullptr;
    jmethodID method_ = nullptr;
};

}  // namespace

bool JniHostBridge::formatClassPath(const std::string& package, const char* className,
                                    char (&out)[kClassPathSize]) {
    out[0] = '\0';
    if (!GameState::isValidPackageName(package.c_str())) return false;
    // snprintf returns the length the whole text needs without its terminator, so 127 still fits
    // the 128 bytes and 128 is already clipped.
    int n = std::snprintf(out, kClassPathSize, "%s.%s", package.c_str(), className);
    // A clipped path could name some other class: better none.
    if (n < 0 || n >= kClassPathSize) {
        out[0] = '\0';
        return false;
    }
    // FindClass wants slashes: package "a.b" with class "ADManager" becomes "a/b/ADManager".
    for (char* c = out; *c; ++c) {
        if (*c == '.') *c = '/';
    }
    return true;
}

JNIEnv* JniHostBridge::env() {
    if (!vm_) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    // GetEnv does not attach a thread by itself, so an unknown thread is attached here. The two
    // branches differ only because Android's jni.h declares the parameter as JNIEnv** and the
    // JDK's as void**.
    if (rc == JNI_EDETACHED) {
#ifdef __ANDROID__
        rc = vm_->AttachCurrentThread(&env, nullptr);
#else
        rc = vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    }
    if (rc != JNI_OK || !env) return nullptr;
    // An exception still pending from elsewhere would make the coming FindClass illegal, so it is
    // dropped before the environment is handed out.
    clearException(env, "an earlier call");
    return env;
}

std::string JniHostBridge::packageName() {
    StaticMethod m(env(), kEngineActivityClass, "getAppPackageName", "()Ljava/lang/String;");
    if (!m) return {};
    JNIEnv* e = m.env();
    auto text = static_cast<jstring>(e->CallStaticObjectMethod(m.cls(), m.id()));
    // After an exception the returned reference means nothing, so it is dropped and the name stays
    // empty.
    if (clearException(e, "getAppPackageName")) text = nullptr;
    std::string name;
    if (text) {
        if (const char* chars = e->GetStringUTFChars(text, nullptr)) {
            // The characters belong to the VM until they are released, so they are copied first.
            name = chars;
            e->ReleaseStringUTFChars(text, chars);
        } else {
            clearException(e, nullptr);
        }
        e->DeleteLocalRef(text);
    }
    return name;
}

void JniHostBridge::openURL(const std::string& url) {
    StaticMethod m(env(), kEngineActivityClass, "openURL", "(Ljava/lang/String;)V");
    if (!m) return;
    JNIEnv* e = m.env();
    jstring text = e->NewStringUTF(url.c_str());
    // NewStringUTF returns null with an exception pending when it runs out of memory; the URL is
    // then not opened.
    if (!text) {
        clearException(e, nullptr);
        return;
    }
    e->CallStaticVoidMethod(m.cls(), m.id(), text);
    clearException(e, "openURL");
    e->DeleteLocalRef(text);
}

int JniHostBridge::callPackageInt(const char* className, const char* method, int arg, int fallback) {
    JNIEnv* e = env();
    if (!e) return fallback;
    char path[kClassPathSize];
    // The package name is asked of Java again on every call, through a StaticMethod of its own
    // that is gone before the next lookup starts.
    if (!formatClassPath(packageName(), className, path)) return fallback;
    StaticMethod m(e, path, method, "(I)I");
    if (!m) return fallback;
    jint answer = e->CallStaticIntMethod(m.cls(), m.id(), static_cast<jint>(arg));
    // An int result cannot show failure by its value, so the exception check must come before the
    // answer is used.
    if (clearException(e, method)) return fallback;
    return static_cast<int>(answer);
}

int JniHostBridge::geneAD(int code) { return callPackageInt("ADManager", "geneAD", code, 1); }

int JniHostBridge::hasGS(int code) { return callPackageInt("AppActivity", "hasGS", code, 1); }

void JniHostBridge::shareME() {
    JNIEnv* e = env();
    if (!e) return;
    char path[kClassPathSize];
    if (!formatClassPath(packageName(), "AppActivity", path)) return;
    StaticMethod m(e, path, "shareME", "()V");
    if (!m) return;
    e->CallStaticVoidMethod(m.cls(), m.id());
    clearException(e, "shareME");
}

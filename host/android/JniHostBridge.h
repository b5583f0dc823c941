#pragma once
// The phone's host bridge: each question of the game is a JNI static call on the host
// application's Java classes.
//
//   package name   <engine activity>.getAppPackageName  ()Ljava/lang/String;
//   openURL        <engine activity>.openURL            (Ljava/lang/String;)V
//   geneAD         <package>.ADManager.geneAD           (I)I   1 when missing
//   shareME        <package>.AppActivity.shareME        ()V    nothing when missing
//   hasGS          <package>.AppActivity.hasGS          (I)I   1 when missing
//
// Every call releases the local references it made and leaves no Java exception pending.
#include <jni.h>

#include <string>

#include "app/HostBridge.h"

class JniHostBridge : public HostBridge {
public:
    // The engine's own activity class on the Java side.
    static constexpr const char* kEngineActivityClass = "org/ridgeline/engine/EngineActivity";
    // Class paths are formatted into a buffer of this size (at most 127 characters).
    static constexpr int kClassPathSize = 128;

    explicit JniHostBridge(JavaVM* vm) : vm_(vm) {}
    void setVM(JavaVM* vm) { vm_ = vm; }
    JavaVM* vm() const { return vm_; }

    std::string packageName() override;
    void openURL(const std::string& url) override;
    int geneAD(int code) override;
    void shareME() override;
    int hasGS(int code) override;

    // "<package>.<className>" with every '.' turned into '/'; false when the package name is not a
    // plain Java package name or the path would not fit.
    static bool formatClassPath(const std::string& package, const char* className,
                                char (&out)[kClassPathSize]);

private:
    // The calling thread's JNI environment (attached if need be); null without a VM.
    JNIEnv* env();
    // An int call on the package's class; `fallback` when the class or method is missing or throws.
    int callPackageInt(const char* className, const char* method, int arg, int fallback);

    JavaVM* vm_ = nullptr;
};

// The phone host's JNI code in a real JVM (started with -Xcheck:jni), against small Java classes
// of our own in tests/android/java: answers, missing classes and methods, throwing methods, and
// local references released over thousands of calls.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "JniHostBridge.h"
#include "app/AppDelegate.h"
#include "app/Startup.h"
#include "base/Log.h"
#include "director/Director.h"

// The library's entry points are declared by hand because the tests call them directly, in place
// of the JVM and the Java renderer.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
extern "C" JNIEXPORT void JNICALL Java_org_ridgeline_engine_EngineRenderer_nativeSurfaceCreated(JNIEnv*,
                                                                                                jclass, jint,
                                                                                                jint);

namespace {

JavaVM* g_vm = nullptr;
// A JNIEnv belongs to one thread: this one is valid only on the thread that created the JVM, so
// the helpers below must run there.
JNIEnv* g_env = nullptr;

// Everything the JVM prints (its -Xcheck:jni warnings above all) comes through here.
std::mutex g_outputMutex;
std::string g_jvmOutput;
bool g_echoJvmOutput = true;  // off while a test provokes warnings on purpose
// Has the signature of vfprintf, as the JVM's hook requires, and returns the length of the text as
// vfprintf would.
extern "C" jint captureJvmOutput(FILE* stream, const char* format, va_list args) {
    char buf[2048];
    // Formatting uses up a va_list, and the arguments are needed again for the echo below, so the
    // buffer is filled from a copy.
    va_list copy;
    va_copy(copy, args);
    // The captured text is cut at 2047 characters, while n still counts the full length.
    int n = std::vsnprintf(buf, sizeof buf, format, copy);
    va_end(copy);
    {
        // The JVM may print from threads of its own. The inner block releases the lock before the
        // echo is written.
        std::lock_guard<std::mutex> lock(g_outputMutex);
        g_jvmOutput.append(buf);
        if (!g_echoJvmOutput) return n;
    }
    return std::vfprintf(stream, format, args) >= 0 ? n : -1;
}

// Returns a copy made under the lock, so a test can search or compare it while the JVM goes on
// printing.
std::string jvmOutput() {
    std::lock_guard<std::mutex> lock(g_outputMutex);
    return g_jvmOutput;
}

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The option holds only a pointer into this string; being static, it outlives SetUp.
        static std::string classPath = std::string("-Djava.class.path=") + RL_ANDROID_TEST_CLASSES;
        JavaVMOption options[3];
        options[0].optionString = const_cast<char*>(classPath.c_str());
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        options[2].optionString = const_cast<char*>("vfprintf");
        // The "vfprintf" option takes its function through extraInfo, not through the option text.
        options[2].extraInfo = reinterpret_cast<void*>(&captureJvmOutput);
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        // An option the JVM does not know then fails the creation, instead of leaving the tests to
        // run without their checks.
        args.ignoreUnrecognized = JNI_FALSE;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&g_env), &args), JNI_OK);
    }
    // The JVM stays until the process ends: it cannot be created twice in one process.
};

// The initializer registers the environment before the tests run. GoogleTest takes ownership of
// the object, so nothing here deletes it.
const auto* const g_jvmEnvironment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

// --- the Java side's static fields
jclass findClass(const char* path) {
    // FindClass wants slashes, as in "org/ridgeline/engine/EngineActivity", and returns a local
    // reference that the caller must delete.
    jclass c = g_env->FindClass(path);
    EXPECT_NE(c, nullptr) << path;
    return c;
}

int staticInt(const char* cls, const char* field) {
    jclass c = findClass(cls);
    jint v = g_env->GetStaticIntField(c, g_env->GetStaticFieldID(c, field, "I"));
    g_env->DeleteLocalRef(c);
    return v;
}

void setStaticBool(const char* cls, const char* field, bool value) {
    jclass c = findClass(cls);
    g_env->SetStaticBooleanField(c, g_env->GetStaticFieldID(c, field, "Z"), value ? JNI_TRUE : JNI_FALSE);
    g_env->DeleteLocalRef(c);
}

std::string staticString(const char* cls, const char* field) {
    jclass c = findClass(cls);
    auto s = static_cast<jstring>(
        g_env->GetStaticObjectField(c, g_env->GetStaticFieldID(c, field, "Ljava/lang/String;")));
    std::string out;
    // A null Java field comes back as "", the same as an empty Java string.
    if (s) {
        const char* chars = g_env->GetStringUTFChars(s, nullptr);
        out = chars;
        g_env->ReleaseStringUTFChars(s, chars);
        g_env->DeleteLocalRef(s);
    }
    g_env->DeleteLocalRef(c);
    return out;
}

// Sets the name that the bridge will read; a null pointer stores a Java null, and then there is no
// string reference to delete.
void setPackage(const char* name) {
    constexpr const char* kActivity = "org/ridgeline/engine/EngineActivity";
    jclass c = findClass(kActivity);
    jfieldID f = g_env->GetStaticFieldID(c, "packageName", "Ljava/lang/String;");
    jstring s = name ? g_env->NewStringUTF(name) : nullptr;
    g_env->SetStaticObjectField(c, f, s);
    if (s) g_env->DeleteLocalRef(s);
    g_env->DeleteLocalRef(c);
}

class JniHostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_vm, nullptr);
        // The value is JNI_VERSION_1_4. The fixture calls JNI_OnLoad again for every test, so it
        // has to bear repetition within one process.
        ASSERT_EQ(JNI_OnLoad(g_vm, nullptr), 0x00010004);
        ASSERT_NE(HostBridge::current(), nullptr);
        setPackage("org.ridgeline.testhost");
        // The sink captures this fixture, which is why TearDown removes it before the object goes
        // away.
        rl::setLogSink([this](const std::string& line) { log += line + "\n"; });
    }
    void TearDown() override {
        rl::setLogSink(nullptr);
        EXPECT_FALSE(g_env->ExceptionCheck()) << "a Java exception was left pending";
        // Clearing after the check keeps one test's leftover exception from upsetting the JNI
        // calls of the next.
        g_env->ExceptionClear();
    }
    std::string log;
};

}  // namespace

TEST_F(JniHostBridgeTest, AnswersComeFromTheHostClasses) {
    EXPECT_STREQ(findPackageNameJNI(), "org.ridgeline.testhost");
    const int adCodes[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The Java test class answers ten times the code, so 3 gives 30, which cannot be confused with
    // the fallback answer of 1.
    for (int code : adCodes) EXPECT_EQ(geneADJNI(code), code * 10) << code;
    EXPECT_EQ(hasGSJNI(101), 1);
    EXPECT_EQ(hasGSJNI(102), 2);
    // The recorded argument shows that the call reached the Java method with its code intact.
    EXPECT_EQ(staticInt("org/ridgeline/testhost/AppActivity", "lastCode"), 102);

    // Java static fields keep their values from test to test, so the count is compared with its
    // earlier value, not with a fixed number.
    int shares = staticInt("org/ridgeline/testhost/AppActivity", "shares");
    shareMEJNI();
    EXPECT_EQ(staticInt("org/ridgeline/testhost/AppActivity", "shares"), shares + 1);

    openURLJNI("https://ridgeline.example/privacy_policy.html");
    EXPECT_EQ(staticString("org/ridgeline/engine/EngineActivity", "lastUrl"),
              "https://ridgeline.example/privacy_policy.html");
}

TEST_F(JniHostBridgeTest, MissingClassesAndMethodsGiveTheFallbackAnswers) {
    struct Case {
        const char* package;
        const char* why;
    };
    const Case cases[] = {
        {"org.ridgeline.nowhere", "no classes in the package"},
        {"org.ridgeline.partial", "AppActivity without the static methods, no ADManager"},
        {"org.ridgeline.throwing", "every method throws"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        setPackage(c.package);
        // The name comes from EngineActivity, not from the named package, so it is still answered
        // when that package has no classes.
        EXPECT_STREQ(findPackageNameJNI(), c.package);
        EXPECT_EQ(geneADJNI(3), 1);
        EXPECT_EQ(geneADJNI(8), 1);
        EXPECT_EQ(hasGSJNI(101), 1);
        EXPECT_EQ(hasGSJNI(102), 1);
        // There is no result to compare: the call only has to return and leave no exception
        // pending.
        shareMEJNI();
        EXPECT_FALSE(g_env->ExceptionCheck());
    }
    // The log gathers lines from all three cases; this one comes from the throwing package.
    EXPECT_NE(log.find("host: geneAD threw"), std::string::npos) << log;
}

TEST_F(JniHostBridgeTest, PackageNamesThatFormNoClassPath) {
    // Null, unsafe, and too long for the 127 characters of a class path: answered as without a host.
    std::string longName = "org." + std::string(120, 'a');
    const char* names[] = {nullptr,         "", "org..ridgeline", "../testhost", "org/ridgeline/testhost",
                           longName.c_str()};
    // The long name has 124 characters, which fit by themselves, but ".ADManager" adds 10 and
    // makes 134.
    for (const char* name : names) {
        SCOPED_TRACE(name ? name : "(null)");
        setPackage(name);
        EXPECT_EQ(geneADJNI(3), 1);
        EXPECT_EQ(hasGSJNI(102), 1);
        shareMEJNI();
    }
    setPackage(nullptr);
    EXPECT_EQ(findPackageNameJNI(), nullptr);

    // A getter that throws: no name, nothing pending.
    setPackage("org.ridgeline.testhost");
    // The flag lasts for one call: the next read fails, and the one after it gives the name again.
    setStaticBool("org/ridgeline/engine/EngineActivity", "failNext", true);
    EXPECT_EQ(findPackageNameJNI(), nullptr);
    EXPECT_FALSE(g_env->ExceptionCheck());
    EXPECT_STREQ(findPackageNameJNI(), "org.ridgeline.testhost");
}

TEST_F(JniHostBridgeTest, ClassPathsAreFormattedWithSlashes) {
    char out[JniHostBridge::kClassPathSize];
    EXPECT_TRUE(JniHostBridge::formatClassPath("com.example.game", "AppActivity", out));
    EXPECT_STREQ(out, "com/example/game/AppActivity");
    // 127 characters fit, 128 do not.
    std::string fits(127 - std::string(".ADManager").size(), 'p');
    // ".ADManager" takes 10 characters, so the name has 117 and the path exactly 127; one more "p"
    // makes 128.
    EXPECT_TRUE(JniHostBridge::formatClassPath(fits, "ADManager", out));
    EXPECT_EQ(std::string(out).size(), 127u);
    EXPECT_FALSE(JniHostBridge::formatClassPath(fits + "p", "ADManager", out));
    // A refusal empties the buffer, so the path from the previous call does not linger in it.
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(JniHostBridge::formatClassPath("a..b", "ADManager", out));
}

TEST_F(JniHostBridgeTest, LocalReferencesAreReleasedOverThousandsOfCalls) {
    // -Xcheck:jni warns as soon as a frame holds more local references than it planned for (its
    // capacity plus a margin of a few dozen): first make sure such a warning reaches us at all.
    g_echoJvmOutput = false;
    ASSERT_EQ(g_env->PushLocalFrame(16), 0);
    // These 200 references go far beyond the planned 16, and popping the frame releases them
    // together.
    for (int i = 0; i < 200; ++i) g_env->FindClass("java/lang/String");
    g_env->PopLocalFrame(nullptr);
    g_echoJvmOutput = true;
    // Without this proof, the comparisons of the output below would pass even if warnings never
    // arrived.
    ASSERT_NE(jvmOutput().find("JNI local refs"), std::string::npos) << "the checked JVM did not warn";

    // Taken after the provoked warning, so any later difference is new output from the JVM.
    std::string before = jvmOutput();
    setPackage("org.ridgeline.testhost");
    // One reference left behind per round would add up to 3000 in this frame, well beyond its
    // capacity and margin.
    ASSERT_EQ(g_env->PushLocalFrame(16), 0);
    int sum = 0;
    for (int i = 0; i < 3000; ++i) {
        // Each round adds 10 for the ad code and 1 for the other answer, hence 11 a round and
        // 33000 in all.
        sum += geneADJNI(1) + hasGSJNI(101);
        shareMEJNI();
        openURLJNI("https://ridgeline.example/");
        findPackageNameJNI();
    }
    g_env->PopLocalFrame(nullptr);
    EXPECT_EQ(sum, 3000 * 11);
    EXPECT_EQ(jvmOutput(), before) << "the bridge left local references behind";

    // The fallbacks release theirs too.
    setPackage("org.ridgeline.partial");
    ASSERT_EQ(g_env->PushLocalFrame(16), 0);
    for (int i = 0; i < 3000; ++i) sum += geneADJNI(3) + hasGSJNI(102);
    g_env->PopLocalFrame(nullptr);
    EXPECT_EQ(jvmOutput(), before) << "the fallbacks left local references behind";
}

TEST_F(JniHostBridgeTest, SurfaceCreatedEntryStartsTheGameOnce) {
    AppDelegate::firstSceneFactory = nullptr;
    Java_org_ridgeline_engine_EngineRenderer_nativeSurfaceCreated(g_env, nullptr, 1280, 720);
    AppDelegate* app = rlAppDelegate();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->launched());
    // A surface can be created more than once in the life of a process; the second call must keep
    // the same delegate.
    Java_org_ridgeline_engine_EngineRenderer_nativeSurfaceCreated(g_env, nullptr, 1280, 720);
    EXPECT_EQ(rlAppDelegate(), app);
    // The director is shared by the whole process, so its state is dropped before another test can
    // meet it.
    rl::Director::shared()->reset();
}

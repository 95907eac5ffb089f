// The JNIEnv function table. Every slot starts as a stub that names itself
// and aborts; each group of functions below fills the slots it implements.
#ifndef JNIDOUBLE_NATIVEINTERFACE_H
#define JNIDOUBLE_NATIVEINTERFACE_H

#include <jni.h>

namespace jnidouble {

const JNINativeInterface_& NativeTable();

// GetVersion, GetJavaVM, FindClass, GetObjectClass, GetMethodID,
// GetStaticMethodID, IsInstanceOf, IsSameObject.
void FillClassSlots(JNINativeInterface_& theTable);
// Call{Object,Void}Method, CallStatic{Object,Void}Method and NewObject with
// their V and A forms.
void FillCallSlots(JNINativeInterface_& theTable);
// NewString, GetStringLength, GetStringChars, ReleaseStringChars and the
// UTF forms.
void FillStringSlots(JNINativeInterface_& theTable);
// NewObjectArray, GetArrayLength, Get/SetObjectArrayElement.
void FillArraySlots(JNINativeInterface_& theTable);
// NewGlobalRef, DeleteGlobalRef, NewLocalRef, DeleteLocalRef.
void FillReferenceSlots(JNINativeInterface_& theTable);
// ExceptionCheck, ExceptionOccurred, ExceptionDescribe, ExceptionClear,
// Throw.
void FillExceptionSlots(JNINativeInterface_& theTable);
// RegisterNatives, UnregisterNatives.
void FillNativeMethodSlots(JNINativeInterface_& theTable);

}  // namespace jnidouble

#endif

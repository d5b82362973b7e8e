/* Compiler.h: compiler abstraction for a build on the host (minimal). */
#ifndef COMPILER_H
#define COMPILER_H

#define AUTOMATIC
#define TYPEDEF
#define STATIC static
#define INLINE inline
/* The host build ignores memclass and ptrclass: FUNC(void, X) becomes plain void. */
#define FUNC(rettype, memclass) rettype
#define P2VAR(ptrtype, memclass, ptrclass) ptrtype *
#define P2CONST(ptrtype, memclass, ptrclass) const ptrtype *
/* Here the pointer is constant and its target writable, the reverse of P2CONST. */
#define CONSTP2VAR(ptrtype, memclass, ptrclass) ptrtype * const
#define CONSTP2CONST(ptrtype, memclass, ptrclass) const ptrtype * const
#define VAR(vartype, memclass) vartype
#define CONST(consttype, memclass) const consttype
#ifndef NULL_PTR
#define NULL_PTR ((void *)0)
#endif

#endif /* COMPILER_H */

"""A very small GraphQL executor: enough of the language for the queries
the GitHub client sends, answered from plain Python resolvers.

Supported: one or more operations per document (the one named by
"operationName", else the only one), variables with defaults, field
arguments given as literals or variables, aliases, fragments and inline
fragments (type conditions are not checked), `__typename`.  Not supported:
directives (parsed and ignored), mutations beyond what the schema defines,
introspection.

A schema is a dict from type name to a dict from field name to a
`Field(type_name, resolve)`.  `resolve(parent, args, context)` returns a
Python value; when `type_name` names an object type, the value is handed as
`parent` to that type's fields, and a list is resolved element by element.
Scalars are returned as they are.  A field missing from the schema gives the
error GitHub gives for it ("Field 'x' doesn't exist on type 'T'") and no data
at all, as GitHub validates a query before it runs it.
"""

import re
from dataclasses import dataclass
from typing import Callable, Optional


class GraphQLError(Exception):
    def __init__(self, message, extra=None):
        super().__init__(message)
        self.message = message
        self.extra = extra or {}


@dataclass
class Field:
    type_name: Optional[str]   # None for a scalar
    resolve: Callable


_TOKEN = re.compile(r"""
    (?P<skip>[\s,\ufeff]+|\#[^\n]*)
  | (?P<spread>\.\.\.)
  | (?P<punct>[!$&():=@\[\]{}|])
  | (?P<name>[_A-Za-z][_0-9A-Za-z]*)
  | (?P<number>-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?)
  | (?P<string>"(?:[^"\\\n]|\\.)*")
""", re.VERBOSE)


def _tokenize(text):
    tokens, pos = [], 0
    while pos < len(text):
        m = _TOKEN.match(text, pos)
        if not m:
            raise GraphQLError("Parse error on %r" % text[pos:pos + 10])
        pos = m.end()
        kind = m.lastgroup
        if kind != "skip":
            tokens.append((kind, m.group(kind)))
    tokens.append(("eof", ""))
    return tokens


class _Parser:
    def __init__(self, text):
        self.tokens = _tokenize(text)
        self.i = 0

    def peek(self, value=None):
        kind, text = self.tokens[self.i]
        if value is None:
            return kind, text
        return text == value and kind in ("punct", "name", "spread")

    def take(self, value=None, kind=None):
        k, t = self.tokens[self.i]
        if value is not None and t != value:
            raise GraphQLError("Parse error: expected %r, found %r" % (value, t))
        if kind is not None and k != kind:
            raise GraphQLError("Parse error: expected %s, found %r" % (kind, t))
        self.i += 1
        return t

    def document(self):
        operations, fragments = [], {}
        while self.peek()[0] != "eof":
            if self.peek("fragment"):
                self.take()
                name = self.take(kind="name")
                self.take("on")
                self.take(kind="name")
                self.directives()
                fragments[name] = self.selection_set()
            elif self.peek("{"):
                operations.append((None, "query", {}, self.selection_set()))
            else:
                op = self.take(kind="name")
                if op not in ("query", "mutation"):
                    raise GraphQLError("Parse error on %r" % op)
                name = self.take() if self.peek()[0] == "name" else None
                variables = self.variable_definitions()
                self.directives()
                operations.append((name, op, variables, self.selection_set()))
        return operations, fragments

    def variable_definitions(self):
        defs = {}
        if not self.peek("("):
            return defs
        self.take("(")
        while not self.peek(")"):
            self.take("$")
            name = self.take(kind="name")
            self.take(":")
            self.type_ref()
            default = None
            if self.peek("="):
                self.take("=")
                default = self.value()
            defs[name] = default
        self.take(")")
        return defs

    def type_ref(self):
        if self.peek("["):
            self.take("[")
            self.type_ref()
            self.take("]")
        else:
            self.take(kind="name")
        if self.peek("!"):
            self.take("!")

    def directives(self):
        while self.peek("@"):
            self.take("@")
            self.take(kind="name")
            self.arguments()

    def selection_set(self):
        self.take("{")
        selections = []
        while not self.peek("}"):
            if self.peek()[0] == "spread":
                self.take()
                if self.peek("on"):
                    self.take()
                    self.take(kind="name")
                    self.directives()
                    selections.append(("inline", self.selection_set()))
                elif self.peek("{") or self.peek("@"):
                    self.directives()
                    selections.append(("inline", self.selection_set()))
                else:
                    selections.append(("spread", self.take(kind="name")))
                    self.directives()
                continue
            name = self.take(kind="name")
            alias = name
            if self.peek(":"):
                self.take(":")
                name = self.take(kind="name")
            args = self.arguments()
            self.directives()
            sub = self.selection_set() if self.peek("{") else None
            selections.append(("field", alias, name, args, sub))
        self.take("}")
        return selections

    def arguments(self):
        args = {}
        if not self.peek("("):
            return args
        self.take("(")
        while not self.peek(")"):
            name = self.take(kind="name")
            self.take(":")
            args[name] = self.value()
        self.take(")")
        return args

    def value(self):
        kind, text = self.peek()
        if text == "$" and kind == "punct":
            self.take()
            return ("var", self.take(kind="name"))
        if kind == "string":
            self.take()
            return ("lit", _unquote(text))
        if kind == "number":
            self.take()
            return ("lit", float(text) if any(c in text for c in ".eE")
                    else int(text))
        if kind == "name":
            self.take()
            return ("lit", {"true": True, "false": False,
                            "null": None}.get(text, text))
        if text == "[":
            self.take()
            items = []
            while not self.peek("]"):
                items.append(self.value())
            self.take("]")
            return ("list", items)
        if text == "{":
            self.take()
            fields = {}
            while not self.peek("}"):
                key = self.take(kind="name")
                self.take(":")
                fields[key] = self.value()
            self.take("}")
            return ("object", fields)
        raise GraphQLError("Parse error on %r" % text)


def _unquote(text):
    body = text[1:-1]
    escapes = {'"': '"', "\\": "\\", "/": "/", "b": "\b", "f": "\f",
               "n": "\n", "r": "\r", "t": "\t"}
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c == "\\":
            n = body[i + 1]
            if n == "u":
                out.append(chr(int(body[i + 2:i + 6], 16)))
                i += 6
                continue
            out.append(escapes.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def _evaluate_value(value, variables):
    kind, payload = value
    if kind == "var":
        return variables.get(payload)
    if kind == "list":
        return [_evaluate_value(v, variables) for v in payload]
    if kind == "object":
        return {k: _evaluate_value(v, variables) for k, v in payload.items()}
    return payload


class _Executor:
    def __init__(self, schema, fragments, variables, context):
        self.schema = schema
        self.fragments = fragments
        self.variables = variables
        self.context = context
        self.errors = []

    def flatten(self, selections):
        for sel in selections:
            if sel[0] == "field":
                yield sel
            elif sel[0] == "inline":
                yield from self.flatten(sel[1])
            else:
                if sel[1] not in self.fragments:
                    raise GraphQLError("Fragment %s was used, but not defined"
                                       % sel[1])
                yield from self.flatten(self.fragments[sel[1]])

    def validate(self, type_name, selections, path):
        fields = self.schema[type_name]
        for _, alias, name, _, sub in self.flatten(selections):
            if name == "__typename":
                continue
            if name not in fields:
                self.errors.append({
                    "path": path + [alias],
                    "extensions": {"code": "undefinedField",
                                   "typeName": type_name, "fieldName": name},
                    "message": "Field '%s' doesn't exist on type '%s'"
                               % (name, type_name)})
                continue
            field = fields[name]
            if field.type_name and sub is None:
                self.errors.append({
                    "path": path + [alias],
                    "message": "Field must have selections (field '%s' "
                               "returns %s but has no selections.)"
                               % (name, field.type_name)})
            elif field.type_name and sub is not None:
                self.validate(field.type_name, sub, path + [alias])

    def run(self, type_name, parent, selections, path):
        out = {}
        for _, alias, name, args, sub in self.flatten(selections):
            if name == "__typename":
                out[alias] = type_name
                continue
            field = self.schema[type_name][name]
            values = {k: _evaluate_value(v, self.variables)
                      for k, v in args.items()}
            try:
                result = field.resolve(parent, values, self.context)
            except GraphQLError as e:
                err = {"path": path + [alias], "message": e.message}
                err.update(e.extra)
                self.errors.append(err)
                out[alias] = None
                continue
            out[alias] = self.shape(field.type_name, result, sub,
                                    path + [alias])
        return out

    def shape(self, type_name, result, sub, path):
        if result is None or type_name is None:
            return result
        if isinstance(result, list):
            return [self.shape(type_name, r, sub, path + [i])
                    for i, r in enumerate(result)]
        return self.run(type_name, result, sub, path)


def execute(schema, query, variables=None, operation_name=None,
            context=None):
    """Run `query` against `schema`; returns the response document."""
    try:
        operations, fragments = _Parser(query or "").document()
        if operation_name:
            chosen = [op for op in operations if op[0] == operation_name]
            if not chosen:
                raise GraphQLError('Unknown operation named "%s".'
                                   % operation_name)
        else:
            chosen = operations
            if len(chosen) != 1:
                raise GraphQLError("An operation name is required")
        _, kind, defaults, selections = chosen[0]
        root = {"query": "Query", "mutation": "Mutation"}[kind]
        if root not in schema:
            raise GraphQLError("Schema is not configured for mutations")
        values = {k: _evaluate_value(v, {}) if v is not None else None
                  for k, v in defaults.items()}
        values.update(variables or {})
        executor = _Executor(schema, fragments, values, context)
        executor.validate(root, selections, [kind])
        if executor.errors:
            return {"errors": executor.errors}
        data = executor.run(root, None, selections, [])
    except GraphQLError as e:
        return {"errors": [{"message": e.message}]}
    response = {"data": data}
    if executor.errors:
        response["errors"] = executor.errors
    return response
